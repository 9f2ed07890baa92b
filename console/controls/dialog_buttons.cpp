/*
 * Builds the right-aligned OK and Cancel row, and through AddDialogButtons appends Help after
 * Cancel.
 */
#include "console/controls/dialog_buttons.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "console/controls/help_button.h"

// The row is returned so that callers such as AddDialogButtons can add buttons after Cancel.
wxSizer* AddOkCancelButtons(wxDialog& dialog, wxSizer& top, const wchar_t* okLabel, bool okIsDefault) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top.Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
  // The ids wxID_OK and wxID_CANCEL let the dialog's standard handling close it. With OK, this
  // also validates and transfers the controls' data first.
  auto* ok = new wxButton(&dialog, wxID_OK, okLabel);
  if (okIsDefault) ok->SetDefault();
  row->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxButton(&dialog, wxID_CANCEL, L"&Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return row;
}

void AddDialogButtons(wxDialog& dialog, wxSizer& top, wxWindowID helpId, int helpContext, bool okIsDefault) {
  wxSizer* row = AddOkCancelButtons(dialog, top, L"&OK", okIsDefault);
  row->Add(new HelpButton(&dialog, helpId, helpContext), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}
