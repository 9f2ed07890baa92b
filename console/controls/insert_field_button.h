#pragma once
// The "Insert Field" button: pops up the field menu and types the chosen code into its text
// control at the insertion point, replacing the selection.
#include <wx/button.h>

#include <string>

class wxTextCtrl;

class InsertFieldButton : public wxButton {
 public:
  // The target must exist already, under the same parent.
  InsertFieldButton(wxWindow* parent, wxWindowID id, int targetId);

  // Writes the code into the target; nothing without a target or a code.
  void InsertCode(const std::wstring& code);

 private:
  void OnClick(wxCommandEvent& event);

  wxTextCtrl* target;
};
