/*
 * Opens a folder with the system's default handler after mapping its Windows path; a path that
 * cannot be mapped opens nothing.
 */
#include "console/shell.h"

#include <wx/utils.h>

#include "platform/path_map.h"

void OpenFolder(const wxString& windowsFolder) {
  std::string folder;
  if (!platform::MapPath(windowsFolder.ToStdWstring(), folder)) return;
  wxLaunchDefaultApplication(wxString::FromUTF8(folder));
}

void OpenFolderOfFile(const wxString& windowsFilePath) {
  const size_t separator = windowsFilePath.find_last_of("\\/");
  if (separator == wxString::npos) return;
  // A separator at index 0 keeps the root, so "\a.txt" opens "\" and not an empty path.
  OpenFolder(windowsFilePath.substr(0, separator == 0 ? 1 : separator));
}
