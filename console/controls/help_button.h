#pragma once
// The "&Help" button of a dialog: opens the help file at the dialog's topic.
#include <wx/button.h>

class HelpButton : public wxButton {
 public:
  HelpButton(wxWindow* parent, wxWindowID id, int helpContext);

 private:
  void OnClick(wxCommandEvent& event);

  int helpContext;
};
