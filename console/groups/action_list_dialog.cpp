#include "console/groups/action_list_dialog.h"

#include <wx/textctrl.h>

#include "base/name_blanks.h"
#include "console/actions/actions_box.h"
#include "console/groups/group_dialog_parts.h"

wxIMPLEMENT_DYNAMIC_CLASS(ActionListDialog, NamedGroupDialog);

wxBEGIN_EVENT_TABLE(ActionListDialog, NamedGroupDialog)
wxEND_EVENT_TABLE()

ActionListDialog::ActionListDialog() : NamedGroupDialog({L"Each port name must be unique", &name, 110}) {}

ActionListDialog::ActionListDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style)
    : ActionListDialog() {
  Create(parent, id, caption, position, size, style);
}

void ActionListDialog::FixName() {
  fixedName = true;
  nameText->Disable();
}

bool ActionListDialog::Validate() {
  if (!fixedName) {
    // A group named by blanks shows no label in the list, and one without actions lets a job
    // given to it end with nothing done.
    if (IsBlankName(nameText->GetValue().ToStdWstring())) {
      return group_dialog::Refuse(*this, L"The name must be at least one character long.");
    }
    if (actionsBox->GetActions().Count() == 0) {
      return group_dialog::Refuse(*this, L"At least one action must be added to the group.");
    }
  }
  return NamedGroupDialog::Validate();
}
