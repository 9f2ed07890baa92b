/*
 * Character tests and quoted-string helpers shared by mailbox checking and header writing. They
 * decide which characters count as letters and atom characters, measure how far a leading quoted
 * string runs, and escape text for use inside one.
 */
#include "engine/mail/mail_syntax.h"

namespace mail {

namespace {

bool IsBeyondAscii(wchar_t c) { return static_cast<unsigned long>(c) >= 0x80; }
bool IsPrintableAscii(wchar_t c) { return c >= 32 && c <= 126; }

}  // namespace

bool IsAscii(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (IsBeyondAscii(c)) return false;
  }
  return true;
}

bool IsLetterOrDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || IsBeyondAscii(c);
}

bool IsAtomCharacter(wchar_t c) {
  return IsLetterOrDigit(c) || std::wstring_view(L"!#$%&'*+-/=?^_`{|}~").find(c) != std::wstring_view::npos;
}

std::size_t QuotedStringLength(std::wstring_view text) {
  if (text.empty() || text[0] != L'"') return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'"') return i + 1;
    if (c == L'\\') {
      // A backslash at the very end, or one before a control or non-ASCII character, makes the
      // whole string invalid: "\"a\\" gives 0.
      if (++i == text.size() || !IsPrintableAscii(text[i])) return 0;
    } else if (!IsPrintableAscii(c) && !IsBeyondAscii(c)) {
      return 0;
    }
  }
  return 0;
}

std::wstring QuotedPairs(std::wstring_view text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace mail
