/*
 * Checks whether a wide string is one SMTP mailbox. The local part is a dot-string or a non-empty
 * quoted string, then comes '@', then a domain of dotted labels or a bracketed IPv4 or "IPv6:"
 * literal. CheckMailbox first finds where the local part ends and validates the domain. Only then
 * does it compare the UTF-8 octet counts of the local part, the domain and the whole address with
 * their limits, returning the first fault found. IsMailbox reduces the result to yes or no.
 */
#include "engine/mail/mailbox.h"

#include <optional>
#include <string_view>
#include <vector>

#include "engine/mail/mail_syntax.h"
#include "platform/codepage.h"

namespace mail {

namespace {

constexpr std::size_t kLocalPartOctets = 64;
constexpr std::size_t kDomainOctets = 255;
constexpr std::size_t kAddressOctets = 254;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// The parts between the separators, empty ones included.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
  std::vector<std::wstring_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) return parts;
    start = end + 1;
  }
}

bool IsDotString(std::wstring_view text) {
  // An empty atom rejects leading, trailing or doubled dots, as in "a..b" or ".a".
  for (const std::wstring_view atom : Split(text, L'.')) {
    if (atom.empty()) return false;
    for (const wchar_t c : atom) {
      if (!IsAtomCharacter(c)) return false;
    }
  }
  return true;
}

bool IsLabel(std::wstring_view label) {
  // Hyphens may stand only inside a label, so "a-b" passes and "-a" fails; characters beyond ASCII
  // pass as letters.
  if (label.empty() || !IsLetterOrDigit(label.front()) || !IsLetterOrDigit(label.back())) return false;
  for (const wchar_t c : label) {
    if (!IsLetterOrDigit(c) && c != L'-') return false;
  }
  return true;
}

bool IsIpv4(std::wstring_view text) {
  const std::vector<std::wstring_view> parts = Split(text, L'.');
  if (parts.size() != 4) return false;
  for (const std::wstring_view part : parts) {
    // Limiting each part to three digits keeps value small before the 255 check. "256" fails on
    // value and "0255" fails on length, while "01" passes.
    if (part.empty() || part.size() > 3) return false;
    unsigned value = 0;
    for (const wchar_t c : part) {
      if (!IsDigit(c)) return false;
      value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value > 255) return false;
  }
  return true;
}

// The groups of hexadecimal digits between the colons; none when a group is empty or too long.
std::optional<std::size_t> HexGroups(std::wstring_view text) {
  // An empty side of a "::" counts as zero groups, so "::1" gives 0 before the gap and 1 after it.
  if (text.empty()) return 0;
  const std::vector<std::wstring_view> groups = Split(text, L':');
  for (const std::wstring_view group : groups) {
    if (group.empty() || group.size() > 4) return std::nullopt;
    for (const wchar_t c : group) {
      if (!IsHexDigit(c)) return std::nullopt;
    }
  }
  return groups.size();
}

// Eight groups, or at most six around one "::" that stands for the rest; the last two groups
// may be written as an IPv4 address.
bool IsIpv6(std::wstring_view text) {
  std::size_t groups = 8;
  const std::size_t lastColon = text.rfind(L':');
  // A dot after the last colon marks an embedded IPv4 tail. That tail stands for two groups,
  // leaving six for the hex part.
  if (lastColon != std::wstring_view::npos && text.find(L'.', lastColon) != std::wstring_view::npos) {
    if (!IsIpv4(text.substr(lastColon + 1))) return false;
    // A "::" right before the IPv4 part keeps both its colons: "::192.0.2.1".
    text = text.substr(0, lastColon > 0 && text[lastColon - 1] == L':' ? lastColon + 1 : lastColon);
    groups = 6;
  }
  const std::size_t gap = text.find(L"::");
  if (gap == std::wstring_view::npos) {
    const std::optional<std::size_t> written = HexGroups(text);
    return written && *written == groups;
  }
  if (text.find(L"::", gap + 1) != std::wstring_view::npos) return false;
  const std::optional<std::size_t> before = HexGroups(text.substr(0, gap));
  const std::optional<std::size_t> after = HexGroups(text.substr(gap + 2));
  // The "::" must stand for at least one group. "2001:db8::1" gives 2+1+2 <= 8 and passes;
  // "1:2:3:4:5:6:7::8" gives 7+1+2 = 10 and fails.
  return before && after && *before + *after + 2 <= groups;
}

bool IsDomain(std::wstring_view domain) {
  if (!domain.empty() && domain.front() == L'[') {
    // A lone "[" fails this size check before the literal is cut out.
    if (domain.size() < 2 || domain.back() != L']') return false;
    const std::wstring_view literal = domain.substr(1, domain.size() - 2);
    constexpr std::wstring_view kIpv6Tag = L"IPv6:";
    // The tag is matched case-sensitively; a literal without it must be IPv4.
    return literal.starts_with(kIpv6Tag) ? IsIpv6(literal.substr(kIpv6Tag.size())) : IsIpv4(literal);
  }
  for (const std::wstring_view label : Split(domain, L'.')) {
    if (!IsLabel(label)) return false;
  }
  return true;
}

// Octets are counted in UTF-8, so "é" counts 2.
std::size_t Octets(std::wstring_view text) { return platform::WideToUtf8(std::wstring(text)).size(); }

}  // namespace

MailboxFault CheckMailbox(const std::wstring& address) {
  const std::wstring_view text(address);
  // A quoted local part ends right after its closing quote, so the next character must be '@'.
  std::size_t localEnd = QuotedStringLength(text);
  // "" quotes nothing: a local part left empty, as a job value that is empty leaves it.
  if (localEnd == 2) return MailboxFault::kNotAMailbox;
  if (localEnd == 0) {
    // An unquoted local part runs to the first '@'. A second '@' then falls into the domain and
    // fails IsLabel.
    localEnd = text.find(L'@');
    if (localEnd == std::wstring_view::npos || !IsDotString(text.substr(0, localEnd))) {
      return MailboxFault::kNotAMailbox;
    }
  }
  if (localEnd == text.size() || text[localEnd] != L'@' || !IsDomain(text.substr(localEnd + 1))) {
    return MailboxFault::kNotAMailbox;
  }
  // Length faults are checked in a fixed order. A 65-octet local part reports kLocalPartTooLong
  // even when the whole address is also too long.
  if (Octets(text.substr(0, localEnd)) > kLocalPartOctets) return MailboxFault::kLocalPartTooLong;
  if (Octets(text.substr(localEnd + 1)) > kDomainOctets) return MailboxFault::kDomainTooLong;
  if (Octets(text) > kAddressOctets) return MailboxFault::kAddressTooLong;
  return MailboxFault::kNone;
}

bool IsMailbox(const std::wstring& address) { return CheckMailbox(address) == MailboxFault::kNone; }

}  // namespace mail
