#include "console/app/shell.h"

#include <string>

#include "base/exception.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell.h"

namespace {

// Above it, ShellExecuteW's result means success.
constexpr std::uintptr_t kLastFailure = 32;

// The folder part of a path (a drive's root keeps its separator), or empty when the path has
// no separator.
wxString FolderOfPath(const wxString& windowsPath) {
  const size_t separator = windowsPath.find_last_of("\\/");
  if (separator == wxString::npos) return wxString();
  wxString folder = windowsPath.substr(0, separator);
  if (folder.empty() || folder.EndsWith(":")) folder += windowsPath[separator];
  return folder;
}

bool OpenFolder(const wxString& windowsFolder) {
  const platform::HINSTANCE result = platform::ShellExecuteW(nullptr, L"open", windowsFolder.ToStdWstring().c_str(),
                                                             nullptr, nullptr, platform::SW_SHOWNORMAL);
  return reinterpret_cast<std::uintptr_t>(result) > kLastFailure;
}

}  // namespace

void OpenFolderOfFile(const wxString& windowsFilePath) {
  const wxString folder = FolderOfPath(windowsFilePath);
  if (folder.empty() || OpenFolder(folder)) return;
  // Without a word the user could not tell a folder that was not shown from one still opening.
  const std::wstring reason = GetSystemErrorText(platform::GetLastError());
  platform::MessageBoxW(nullptr,
                        L"The folder \"" + PathAsShown(folder).ToStdWstring() + L"\" cannot be shown: " + reason,
                        L"Velloran", platform::MB_ICONEXCLAMATION);
}

wxString PathAsShown(const wxString& windowsPath) {
  std::string own;
  if (!platform::MapPath(windowsPath.ToStdWstring(), own)) return windowsPath;
  return wxString::FromUTF8(own);
}
