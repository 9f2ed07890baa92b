/*
 * Tells the user, in an information box centred on the owner, that the named command is not
 * available.
 */
#include "console/mainframe/unavailable.h"

#include <wx/msgdlg.h>

void ShowCommandUnavailable(wxWindow* owner, const wxString& command) {
  wxMessageBox(wxString::Format("%s is not available in this version of Velloran.", command), "Velloran",
               wxOK | wxICON_INFORMATION | wxCENTRE, owner);
}
