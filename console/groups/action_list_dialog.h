#pragma once
// The layout in which an action group, and each global Before and After list, is edited: its
// name and its children. The group's editor fills it, shows it and reads it back on OK.
#include <string>

#include "console/groups/named_group_dialog.h"

class ActionListDialog : public NamedGroupDialog {
  wxDECLARE_DYNAMIC_CLASS(ActionListDialog);

 public:
  ActionListDialog();
  ActionListDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style);

  // A group must have a name and an action; a list of fixed name (the global Before and After
  // lists) may be empty, and its name field is disabled.
  bool Validate() override;
  void FixName();

  // No control shows it: the group's load balancing passes through the dialog unchanged.
  bool loadBalancing = false;
  // Moved to and from the name field by its validator.
  std::wstring name;

 private:
  bool fixedName = false;

  wxDECLARE_EVENT_TABLE();
};
