#include "console/groups/failover_dialog.h"

#include <wx/textctrl.h>

#include "base/name_blanks.h"
#include "console/actions/actions_box.h"
#include "console/groups/group_dialog_parts.h"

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
  if (IsBlankName(nameText->GetValue().ToStdWstring())) {
    return group_dialog::Refuse(*this, L"The name must be at least one character long.");
  }
  if (actionsBox->GetActions().Count() == 0) {
    return group_dialog::Refuse(*this, L"At least one action must be added to try in turn.");
  }
  return NamedGroupDialog::Validate();
}
