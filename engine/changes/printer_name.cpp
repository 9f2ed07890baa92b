#include "engine/changes/printer_name.h"

#include "platform/codepage.h"

namespace {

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
