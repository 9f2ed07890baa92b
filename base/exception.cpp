/*
 * Builds the message texts of both exception types. Each ends with the file-name part of the throw
 * site's path and its line. A Win32Exception adds its code and the system's text for it.
 */
#include "base/exception.h"

#include "base/path.h"
#include "base/stringtools.h"
#include "platform/last_error.h"
#include "platform/system_text.h"

namespace {
// The system message buffer holds 260 characters, its terminator included.
constexpr std::size_t kSystemTextBuffer = 260;
}  // namespace

Exception::Exception(const wchar_t* text, unsigned line, const wchar_t* sourcePath)
    : message_(std::wstring(text ? text : L"") + L" (" + FileNameOfPath(sourcePath) + L"-" + UnsignedToWide(line) +
               L")") {}

Win32Exception::Win32Exception(unsigned line, const wchar_t* sourcePath)
    : Win32Exception(platform::GetLastError(), line, sourcePath) {}

Win32Exception::Win32Exception(platform::DWORD code, unsigned line, const wchar_t* sourcePath)
    : Exception(BuildMessage(code, line, sourcePath)), code_(code) {}

std::wstring Win32Exception::BuildMessage(platform::DWORD code, unsigned line, const wchar_t* sourcePath) {
  return L"code:" + UnsignedToWide(code) + L" " + GetSystemErrorText(code) + L" (" + FileNameOfPath(sourcePath) +
         L" - " + UnsignedToWide(line) + L")";
}

std::wstring GetSystemErrorText(platform::DWORD code) {
  std::wstring text;
  // A text of 260 characters or more is dropped whole, not cut.
  if (!platform::FormatSystemMessage(code, text) || text.size() >= kSystemTextBuffer) return std::wstring();
  const auto lineBreak = text.find(L"\r\n");
  if (lineBreak != std::wstring::npos) text.erase(lineBreak);
  return text;
}
