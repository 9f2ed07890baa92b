/*
 * Builds the load-balancing dialog from the shared parts: one "Printers" box holding the child
 * actions, above the OK, Cancel and Help row. It has no name field and no bound members, so its
 * editor moves the children in and out itself.
 */
#include "console/groups/load_balance_dialog.h"

#include <wx/sizer.h>

#include "console/actions/actions_box.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 50;
}

wxIMPLEMENT_DYNAMIC_CLASS(LoadBalanceDialog, wxDialog);

wxBEGIN_EVENT_TABLE(LoadBalanceDialog, wxDialog)
wxEND_EVENT_TABLE()

LoadBalanceDialog::LoadBalanceDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                     const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool LoadBalanceDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                               const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void LoadBalanceDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Printers", L"groupBox");
  group_dialog::AddButtonRow(*this, *top, kHelpContext);
}

bool LoadBalanceDialog::Validate() {
  // With no child the dialog shows a box and stays open with the box empty.
  if (actionsBox->GetActions().Count() == 0) {
    return group_dialog::Refuse(*this, L"At least one printer must be added to spread the jobs across.");
  }
  // Reached only with one child or more, it runs the controls' validators, down into the static
  // boxes as the extra style set at creation asks.
  return wxDialog::Validate();
}
