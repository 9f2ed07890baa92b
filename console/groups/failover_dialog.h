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

 private:
  wxDECLARE_EVENT_TABLE();
};
