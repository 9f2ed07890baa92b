#include "console/groups/action_list_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 110;
}

wxIMPLEMENT_DYNAMIC_CLASS(ActionListDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ActionListDialog, wxDialog) wxEND_EVENT_TABLE()

    ActionListDialog::ActionListDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                       const wxPoint& position, const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool ActionListDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void ActionListDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  const TextValidator nameValidator(&name);
  const group_dialog::NameField field =
      group_dialog::AddNameField(*this, *top, L"Each port name must be unique", &nameValidator);
  nameBox = field.box;
  nameText = field.text;
  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Actions", wxStaticBoxNameStr);
  group_dialog::AddButtonRow(*this, *top, kHelpContext);
}
