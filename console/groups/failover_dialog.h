#pragma once
// The layout in which a failover group is edited: its description and its children, tried in
// order. The group's editor puts the description into the name field and reads it back itself.
#include "console/groups/named_group_dialog.h"

class FailoverDialog : public NamedGroupDialog {
  wxDECLARE_DYNAMIC_CLASS(FailoverDialog);

 public:
  FailoverDialog();
  FailoverDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                 long style);

  // Refuses a group with nothing to try, whose jobs would all fail, and one without a name,
  // which its action list would show as a blank row.
  bool Validate() override;

 private:
  wxDECLARE_EVENT_TABLE();
};
