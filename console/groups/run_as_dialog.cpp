/*
 * Builds the run-as dialog: a "User" box of three labelled fields over a column box of the child
 * actions and the OK, Cancel and Help row. Each field's TextValidator binds it to the account,
 * domain or password member. The members move into the fields when the dialog initialises, and
 * back after an OK that passed. Its controller reads the field texts directly for the logon test.
 */
#include "console/groups/run_as_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"

namespace {

constexpr int kHelpContext = 147;
// Every field label is given this same id.
constexpr wxWindowID kLabelId = 5105;

// One field's label, id, text style and tool tip, with the proportions and flags that decide how
// its column and its text stretch.
struct Field {
  const wchar_t* label;
  wxWindowID id;
  long style;
  const wchar_t* toolTip;
  int columnProportion;  // in the user box
  int textProportion;    // in its column
  int textFlags;
};

// A label above its text control, in a column of its own inside the user box.
wxTextCtrl* AddField(wxStaticBox& box, wxSizer& boxSizer, const Field& field, std::wstring* bound) {
  // The box's sizer is vertical, so the columns stack downward and columnProportion shares out the
  // box's extra height.
  auto* column = new wxBoxSizer(wxVERTICAL);
  boxSizer.Add(column, field.columnProportion, wxGROW | wxALL, 5);
  // The label, like the text, is a child of the static box so that both lay out inside it.
  column->Add(new wxStaticText(&box, kLabelId, field.label, wxDefaultPosition, wxDefaultSize, 0, L"staticText"), 0,
              wxLEFT | wxRIGHT, 5);
  auto* text = new wxTextCtrl(&box, field.id, wxEmptyString, wxDefaultPosition, wxDefaultSize, field.style,
                              TextValidator(bound));
  text->SetToolTip(field.toolTip);
  column->Add(text, field.textProportion, field.textFlags, 5);
  return text;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(RunAsDialog, wxDialog);

wxBEGIN_EVENT_TABLE(RunAsDialog, wxDialog)
wxEND_EVENT_TABLE()

RunAsDialog::RunAsDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                         const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool RunAsDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                         const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void RunAsDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  userBox = new wxStaticBox(this, wxID_ANY, L"User", wxDefaultPosition, wxDefaultSize, 0, L"groupBox");
  auto* userSizer = new wxStaticBoxSizer(userBox, wxVERTICAL);
  top->Add(userSizer, 0, wxGROW | wxALL, 5);
  // Proportion 0 in both places keeps the account column at its natural height. Its text has no
  // bottom border, as the next column's top border separates them.
  accountText = AddField(
      *userBox, *userSizer,
      {L"Account:", ID_ACCOUNT, 0, L"Account user name to run actions under.", 0, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP},
      &account);
  // With the password column it takes proportion 1, so the two share extra height evenly.
  domainText =
      AddField(*userBox, *userSizer,
               {L"Domain (use . for local account):", ID_DOMAIN, 0,
                L"Domain the account exists in or . for local machine.", 1, 1, wxGROW | wxLEFT | wxRIGHT | wxTOP},
               &domain);
  // wxTE_PASSWORD masks what is typed. wxALL gives this last text the bottom border that the
  // columns above leave out.
  passwordText = AddField(
      *userBox, *userSizer,
      {L"Password:", ID_PASSWORD, wxTE_PASSWORD, L"The password is stored with local encryption", 1, 1, wxGROW | wxALL},
      &password);
  // A column, so the child box widens across the dialog; proportion 1 from the shared part gives
  // it the dialog's extra height.
  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Actions", wxStaticBoxNameStr, wxVERTICAL);
  group_dialog::AddButtonRow(*this, *top, kHelpContext);
}
