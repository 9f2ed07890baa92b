#include "console/controls/dialog_buttons.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "console/controls/help_button.h"

void AddDialogButtons(wxDialog& dialog, wxSizer& top, wxWindowID helpId, int helpContext, bool okIsDefault) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top.Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
  auto* ok = new wxButton(&dialog, wxID_OK, L"&OK");
  if (okIsDefault) ok->SetDefault();
  row->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxButton(&dialog, wxID_CANCEL, L"&Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new HelpButton(&dialog, helpId, helpContext), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}
