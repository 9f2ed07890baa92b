#include "console/groups/failover_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 125;
}

wxIMPLEMENT_DYNAMIC_CLASS(FailoverDialog, wxDialog);

wxBEGIN_EVENT_TABLE(FailoverDialog, wxDialog) wxEND_EVENT_TABLE()

    FailoverDialog::FailoverDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool FailoverDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                            const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void FailoverDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  const group_dialog::NameField field = group_dialog::AddNameField(*this, *top, L"Description", nullptr);
  nameBox = field.box;
  nameText = field.text;
  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Actions", wxStaticBoxNameStr);
  group_dialog::AddButtonRow(*this, *top, kHelpContext);
}
