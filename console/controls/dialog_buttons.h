#pragma once
// The row of OK, Cancel and Help that ends the dialogs, right-aligned under their content. OK
// and Cancel are handled by the dialog's standard handling.
#include <wx/defs.h>

class wxDialog;
class wxSizer;

// OK (with the label given) and Cancel; the row, for buttons that follow them.
// okIsDefault: OK answers the Enter key.
wxSizer* AddOkCancelButtons(wxDialog& dialog, wxSizer& top, const wchar_t* okLabel, bool okIsDefault);

// OK, Cancel and Help at the dialog's topic.
void AddDialogButtons(wxDialog& dialog, wxSizer& top, wxWindowID helpId, int helpContext, bool okIsDefault);
