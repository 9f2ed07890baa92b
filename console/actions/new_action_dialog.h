#pragma once
// The New Action dialog's layout: the catalogue of kinds of action, a check box for deprecated
// kinds, OK, Cancel and Help.
#include <wx/dialog.h>

class ActionListCtrl;

class NewActionDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(NewActionDialog);

 public:
  enum : int {
    ID_DIALOG = 10000,
    ID_HELP_BUTTON = 10001,
    ID_LIST = 10031,
    ID_SHOW_DEPRECATED = 10087,
  };

  NewActionDialog() = default;
  NewActionDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                  long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  ActionListCtrl* list = nullptr;

 private:
  void CreateControls();
  void OnListDoubleClick(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
