/*
 * Reads a small subset of security descriptor text into an access list and decides from security
 * attributes whether accounts other than the administrators may open an object. The text passes
 * through ListOf, EntryOf, and then AliasBits, RightsOf and AccountOf, each giving nothing on any
 * misfit, so one bad entry fails the whole conversion. A converted descriptor owns its list
 * through ownedDacl, while SetSecurityDescriptorDacl only points at the caller's list.
 */
#include "platform/kernel/security.h"

#include <cwchar>
#include <optional>
#include <string_view>

#include "platform/last_error.h"

namespace platform {

namespace {

struct Alias {
  std::wstring_view text;
  DWORD value;
};

constexpr Alias kAceFlags[] = {{L"OI", 0x1}, {L"CI", 0x2}, {L"NP", 0x4}, {L"IO", 0x8}};
constexpr Alias kRights[] = {
    {L"GA", GENERIC_ALL}, {L"GX", GENERIC_EXECUTE}, {L"GW", GENERIC_WRITE}, {L"GR", GENERIC_READ}};

std::optional<WellKnownAccount> AccountOf(std::wstring_view text) {
  if (text == L"WD") return WellKnownAccount::Everyone;
  if (text == L"AU") return WellKnownAccount::AuthenticatedUsers;
  if (text == L"BA") return WellKnownAccount::Administrators;
  if (text == L"SY") return WellKnownAccount::LocalSystem;
  return std::nullopt;
}

// A run of two-letter aliases ("OICI", "GRGW"); nothing for a text that is not one.
std::optional<DWORD> AliasBits(std::wstring_view text, const Alias* aliases, std::size_t count) {
  DWORD bits = 0;
  while (!text.empty()) {
    const Alias* found = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      // Only the first two characters are compared, so a trailing lone character ("OIC") never
      // matches and fails; an empty text gives 0.
      if (text.substr(0, 2) == aliases[i].text) found = &aliases[i];
    }
    if (found == nullptr) return std::nullopt;
    bits |= found->value;
    text.remove_prefix(2);
  }
  return bits;
}

// Rights as aliases or as a number ("0x1F01FF", "2032127").
std::optional<DWORD> RightsOf(std::wstring_view text) {
  // A text that does not start with a digit is read as aliases: "GRGW" gives GENERIC_READ |
  // GENERIC_WRITE, and an empty rights field gives a mask of 0.
  if (text.empty() || !std::iswdigit(text.front())) return AliasBits(text, kRights, std::size(kRights));
  const std::wstring digits(text);
  wchar_t* end = nullptr;
  // Base 0 takes "0x" hex, a leading-zero octal or decimal; the number must run to the end of the
  // text and fit in 32 bits.
  const unsigned long value = std::wcstoul(digits.c_str(), &end, 0);
  if (*end != L'\0' || value > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<DWORD>(value);
}

// One entry's six fields; the object type fields must be empty.
std::optional<ACE> EntryOf(std::wstring_view text) {
  std::wstring_view fields[6];
  for (int i = 0; i < 6; ++i) {
    // The first five fields end at ';' and the sixth takes the rest: "A;OICI;GA;;;WD" gives A,
    // OICI, GA, two empty fields and WD. Extra semicolons stay in the account and fail AccountOf,
    // and too few fail here.
    const std::size_t end = i < 5 ? text.find(L';') : text.size();
    if (end == std::wstring_view::npos) return std::nullopt;
    fields[i] = text.substr(0, end);
    text.remove_prefix(i < 5 ? end + 1 : end);
  }
  // Only plain allow or deny entries, with the two object type fields empty.
  if ((fields[0] != L"A" && fields[0] != L"D") || !fields[3].empty() || !fields[4].empty()) return std::nullopt;
  const auto flags = AliasBits(fields[1], kAceFlags, std::size(kAceFlags));
  const auto rights = RightsOf(fields[2]);
  const auto account = AccountOf(fields[5]);
  if (!flags || !rights || !account) return std::nullopt;
  return ACE{fields[0] == L"A", *flags, *rights, *account};
}

std::optional<ACL> ListOf(std::wstring_view text) {
  // Only a DACL part is read; "D:" alone gives an empty list.
  if (text.substr(0, 2) != L"D:") return std::nullopt;
  text.remove_prefix(2);
  ACL list;
  while (!text.empty()) {
    const std::size_t close = text.find(L')');
    // Each entry must start with '(' and have a ')'; the text between them goes to EntryOf, so
    // "D:(A;;GA;;;WD)(D;;GW;;;AU)" gives two entries.
    if (text.front() != L'(' || close == std::wstring_view::npos) return std::nullopt;
    const auto entry = EntryOf(text.substr(1, close - 1));
    if (!entry) return std::nullopt;
    list.entries.push_back(*entry);
    text.remove_prefix(close + 1);
  }
  return list;
}

// The accounts this machine authenticates are its administrators: every other account is
// refused by the machine's store, spool and kernel objects, so only "everyone" reaches beyond.
bool IsOtherAccount(WellKnownAccount account) { return account == WellKnownAccount::Everyone; }

}  // namespace

BOOL InitializeSecurityDescriptor(SECURITY_DESCRIPTOR* descriptor, DWORD revision) {
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION, 0);
  *descriptor = SECURITY_DESCRIPTOR{};
  descriptor->Revision = revision;
  return 1;
}

BOOL SetSecurityDescriptorDacl(SECURITY_DESCRIPTOR* descriptor, BOOL present, const ACL* dacl, BOOL defaulted) {
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_INVALID_SECURITY_DESCR, 0);
  descriptor->DaclPresent = present;
  // The descriptor stores the caller's pointer, so that list must outlive the descriptor's use.
  descriptor->Dacl = present ? dacl : nullptr;
  descriptor->DaclDefaulted = present ? defaulted : 0;
  // Any list that a conversion owned is let go, since Dacl now names the caller's list.
  descriptor->ownedDacl.reset();
  return 1;
}

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(const std::wstring& text, DWORD revision,
                                                          SECURITY_DESCRIPTOR* descriptor) {
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (revision != SDDL_REVISION_1) return Fail(ERROR_UNKNOWN_REVISION, 0);
  auto list = ListOf(text);
  if (!list) return Fail(ERROR_INVALID_PARAMETER, 0);
  // Built apart and moved in only after parsing succeeded, so a failing text leaves the caller's
  // descriptor as it was.
  SECURITY_DESCRIPTOR converted;
  converted.Revision = SECURITY_DESCRIPTOR_REVISION;
  converted.DaclPresent = 1;
  converted.ownedDacl = std::make_shared<const ACL>(std::move(*list));
  // Copies of the descriptor share ownedDacl, so their Dacl stays valid as long as any copy lives.
  converted.Dacl = converted.ownedDacl.get();
  *descriptor = std::move(converted);
  return 1;
}

bool GrantsOtherAccounts(const SECURITY_ATTRIBUTES* attributes) {
  // No attributes, or no descriptor in them, means the default, which opens the object to others.
  if (attributes == nullptr || attributes->lpSecurityDescriptor == nullptr) return true;
  const auto* descriptor = static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
  // An absent or null list gives every account every right.
  if (!descriptor->DaclPresent || descriptor->Dacl == nullptr) return true;
  for (const ACE& entry : descriptor->Dacl->entries) {
    // The first entry for everyone with a nonzero mask decides; entries for AU, BA and SY are
    // passed over. For "D:(A;;0;;;WD)(D;;GA;;;WD)(A;;GA;;;WD)", the first entry is skipped and the
    // deny decides: false.
    if (IsOtherAccount(entry.account) && entry.mask != 0) return entry.allow;
  }
  // A list without such an entry, the empty list included, grants nothing to others.
  return false;
}

}  // namespace platform
