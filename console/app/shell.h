#pragma once
// Showing folders of the machine in the desktop's file manager. Paths are Windows paths, as the
// program keeps them; the result is not looked at, the desktop reports its own failures.
#include <wx/string.h>

// Shows the folder that holds the file, so that no click ever runs the file itself.
void OpenFolderOfFile(const wxString& windowsFilePath);
