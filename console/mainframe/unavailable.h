#pragma once
// Commands of the main window whose work this version does not do yet say so in one message.
#include <wx/string.h>

class wxWindow;

void ShowCommandUnavailable(wxWindow* owner, const wxString& command);
