/*
 * Opens the help file next to the running program at a topic.
 */
#include "base/help.h"

#include <string>

#include "base/exception.h"
#include "platform/shell/html_help.h"
#include "platform/shell/module.h"

namespace {
constexpr wchar_t kSource[] = L"help.cpp";
}  // namespace

void Help::Show(platform::HWND owner, unsigned contextId) {
  std::wstring path;
  platform::GetModuleFileNameW(nullptr, path);
  const auto slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) throw Exception(L"Path to help file not found", 13, kSource);
  // "C:\\Prog\\app.exe" gives "C:\\Prog\\vl3_help.chm"; a path with no backslash throws before
  // this point.
  path = path.substr(0, slash) + L"\\vl3_help.chm";
  if (platform::HtmlHelpW(owner, path, platform::HH_HELP_CONTEXT, contextId) == nullptr)
    throw Exception(L"Problem launching help file", 21, kSource);
}
