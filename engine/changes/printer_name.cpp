#include "engine/changes/printer_name.h"

#include "platform/codepage.h"

namespace {

bool IsZeroWidth(wchar_t c) { return (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF; }

// The characters of the Unicode White_Space property.
bool IsWhiteSpace(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsControlCharacter(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A backslash separates the parts of a pipe name, a slash those of a socket path, a comma
// the ports of a printer's port list, and ".." would climb out of the pipe folder.
bool HoldsForbiddenText(const std::wstring& name) {
  for (wchar_t c : name) {
    if (c == L'\\' || c == L'/' || c == L',' || IsControlCharacter(c)) return true;
  }
  return name.find(L"..") != std::wstring::npos;
}

}  // namespace

bool IsBlankInName(wchar_t c) { return IsWhiteSpace(c) || IsZeroWidth(c); }

std::wstring NameAsSeen(const std::wstring& name) {
  std::wstring seen;
  seen.reserve(name.size());
  for (wchar_t c : name) {
    if (IsZeroWidth(c)) continue;
    seen += IsWhiteSpace(c) ? L' ' : c;
  }
  return seen;
}

std::wstring CheckPrinterName(const std::wstring& name) {
  if (name.empty()) return L"A printer name cannot be empty.";
  if (platform::Utf16Length(name) > kMaxPrinterNameLength) {
    return L"A printer name can be at most " + std::to_wstring(kMaxPrinterNameLength) + L" characters long.";
  }
  if (HoldsForbiddenText(name)) {
    return L"A printer name cannot contain \\, /, a comma, \"..\" or control characters.";
  }
  return std::wstring();
}
