#include "console/app/shell.h"

#include "platform/shell/shell.h"

namespace {

// The folder part of a path (a drive's root keeps its separator), or empty when the path has
// no separator.
wxString FolderOfPath(const wxString& windowsPath) {
  const size_t separator = windowsPath.find_last_of("\\/");
  if (separator == wxString::npos) return wxString();
  wxString folder = windowsPath.substr(0, separator);
  if (folder.empty() || folder.EndsWith(":")) folder += windowsPath[separator];
  return folder;
}

void OpenFolder(const wxString& windowsFolder) {
  platform::ShellExecuteW(nullptr, L"open", windowsFolder.ToStdWstring().c_str(), nullptr, nullptr,
                          platform::SW_SHOWNORMAL);
}

}  // namespace

void OpenFolderOfFile(const wxString& windowsFilePath) {
  const wxString folder = FolderOfPath(windowsFilePath);
  if (!folder.empty()) OpenFolder(folder);
}
