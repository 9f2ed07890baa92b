#pragma once
// The row of OK, Cancel and Help that ends the action dialogs, right-aligned under their
// content. OK and Cancel are handled by the dialog's standard handling.
#include <wx/defs.h>

class wxDialog;
class wxSizer;

// okIsDefault: OK answers the Enter key.
void AddDialogButtons(wxDialog& dialog, wxSizer& top, wxWindowID helpId, int helpContext, bool okIsDefault);
