/*
 * Builds the expression dialog. group_dialog::Create runs CreateControls, which lays out one text
 * box bound to the expression field and then the dialog buttons.
 */
#include "console/small_actions/expression_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "console/controls/dialog_buttons.h"
#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 160;
constexpr wxWindowID kHelpId = 10000;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ExpressionDialog, wxDialog);

ExpressionDialog::ExpressionDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
  // Create's result is not kept here; the default constructor leaves two-step creation to the
  // caller.
  Create(parent, id, caption, position, size, style);
}

bool ExpressionDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void ExpressionDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Expression");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  // Proportion 1 with wxGROW lets the box take the dialog's spare height as well as its width.
  top->Add(boxSizer, 1, wxGROW | wxALL, 5);
  // The text is parented to the static box, as wxStaticBoxSizer expects; it starts 300 pixels wide
  // with the default height.
  expressionText = new wxTextCtrl(box, ID_EXPRESSION, wxEmptyString, wxDefaultPosition, wxSize(300, -1), 0,
                                  TextValidator(&expression));
  boxSizer->Add(expressionText, 1, wxGROW | wxALL, 5);
  AddDialogButtons(*this, *top, kHelpId, kHelpContext, true);
}
