#pragma once
// Showing folders of the machine in the desktop's file manager. Paths are Windows paths, as the
// program keeps them; a folder that cannot be shown is named in a box, with the reason.
#include <wx/string.h>

// Shows the folder that holds the file, so that no click ever runs the file itself.
void OpenFolderOfFile(const wxString& windowsFilePath);

// The path as the user finds it on this machine (a Windows path mapped to its own); the path
// as it is when it maps to none.
wxString PathAsShown(const wxString& windowsPath);
