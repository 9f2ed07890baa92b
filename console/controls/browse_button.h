#pragma once
// The "&Browse ..." button: fills its text control with a path chosen in a file dialog.
#include <wx/button.h>

#include <string>

class wxTextCtrl;

class BrowseButton : public wxButton {
 public:
  // The target must exist already, under the same parent. The wildcard is in the file
  // dialog's filter form, such as "Raw Files (*.*)|*.*".
  BrowseButton(wxWindow* parent, wxWindowID id, int targetId, const std::wstring& wildcard);

 private:
  void OnClick(wxCommandEvent& event);

  wxTextCtrl* target;
  std::wstring wildcard;
};
