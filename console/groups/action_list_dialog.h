#pragma once
// The layout in which an action group, and each global Before and After list, is edited: its
// name and its children. The group's editor fills it, shows it and reads it back on OK.
#include <wx/dialog.h>

#include <string>

class ActionsBox;
class wxStaticBox;
class wxTextCtrl;

class ActionListDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(ActionListDialog);

 public:
  ActionListDialog() = default;
  ActionListDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxStaticBox* nameBox = nullptr;
  wxTextCtrl* nameText = nullptr;
  ActionsBox* actionsBox = nullptr;
  // No control shows it: the group's load balancing passes through the dialog unchanged.
  bool loadBalancing = false;
  // Moved to and from the name field by its validator.
  std::wstring name;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
