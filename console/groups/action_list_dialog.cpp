/*
 * Builds the action-group dialog on the shared named-group layout, with the name field bound to
 * the name member by a validator. FixName disables the field that creation makes, so it must be
 * called after Create, and it also relaxes the check made on OK.
 */
#include "console/groups/action_list_dialog.h"

#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(ActionListDialog, NamedGroupDialog);

wxBEGIN_EVENT_TABLE(ActionListDialog, NamedGroupDialog)
wxEND_EVENT_TABLE()

ActionListDialog::ActionListDialog() : NamedGroupDialog({L"Each port name must be unique", &name, 110}) {}

// Delegating first runs the default constructor, which sets the Shape that Create then builds the
// controls from.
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
  // The global Before and After lists, of fixed names, may be empty.
  if (!fixedName && !HasNameAndActions(L"At least one action must be added to the group.")) return false;
  return NamedGroupDialog::Validate();
}
