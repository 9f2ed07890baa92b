/*
 * Builds the failover dialog on the shared named-group layout with no validator on the name field,
 * so the text moves only through its editor's own SetValue and GetValue calls.
 */
#include "console/groups/failover_dialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(FailoverDialog, NamedGroupDialog);

wxBEGIN_EVENT_TABLE(FailoverDialog, NamedGroupDialog)
wxEND_EVENT_TABLE()

FailoverDialog::FailoverDialog() : NamedGroupDialog({L"Description", nullptr, 125}) {}

FailoverDialog::FailoverDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                               const wxSize& size, long style)
    : FailoverDialog() {
  Create(parent, id, caption, position, size, style);
}

bool FailoverDialog::Validate() {
  // The && order runs the controls' own validation only after the name and children check passed,
  // so a refusal shows one box and goes no further.
  return HasNameAndActions(L"At least one action must be added to try in turn.") && NamedGroupDialog::Validate();
}
