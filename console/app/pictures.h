#pragma once
// The console's compiled-in pictures, looked up by the names its windows ask for. The names
// are keys, not files: nothing is read at run time.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

namespace pictures {

inline const wxString NewTool = "../../../icons/new32.xpm";
inline const wxString EditTool = "../../../icons/edit32.xpm";
inline const wxString DeleteTool = "../../../icons/delete32.xpm";
inline const wxString TestTool = "../../../icons/Text Document 32 h i8.ico";
inline const wxString TestToolDisabled = "../../../icons/Text Document 32 d i8.ico";
inline const wxString ProductIcon = "../../../icons/vl3.ico";
inline const wxString RunScriptTool = "../../../icons/run-script.ico";
inline const wxString FieldsTool = "../../../icons/fields.ico";

// The 32 x 32 picture of that name; an empty bitmap for any other name.
wxBitmap Bitmap(const wxString& name);

// The product icon for its name; an empty icon for any other name.
wxIcon Icon(const wxString& name);

// The product icon, as the printer list shows it for every printer.
wxIcon Product();

}  // namespace pictures
