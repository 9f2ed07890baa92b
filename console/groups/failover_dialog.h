#pragma once
// The layout in which a failover group is edited: its description and its children, tried in
// order. The group's editor puts the description into the name field and reads it back itself.
#include <wx/dialog.h>

class ActionsBox;
class wxStaticBox;
class wxTextCtrl;

class FailoverDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(FailoverDialog);

 public:
  FailoverDialog() = default;
  FailoverDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                 long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxStaticBox* nameBox = nullptr;
  wxTextCtrl* nameText = nullptr;
  ActionsBox* actionsBox = nullptr;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
