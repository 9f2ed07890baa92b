#pragma once
// The file that a save dialog was answered with. The desktop's file chooser takes a name as it
// was typed; a name without an extension gets the one of the file type the dialog shows
// ("log" becomes "log.txt" under "*.txt"), as users expect. The chooser asked before replacing
// the name typed; a file that only the added extension names is asked about here.
#include <optional>

#include <wx/string.h>

class wxFileDialog;

// The path to save to; none when the user would not replace the existing file.
std::optional<wxString> ChosenSavePath(const wxFileDialog& dialog);
