/*
 * Supplies the building steps that each group dialog's Create and CreateControls call in turn.
 * Create sets the window up, runs the caller's control builder, then fits and centres the dialog.
 * Each Add function hangs a static box sizer on the top sizer. Refuse serves the dialogs' checks
 * and EndWithOk serves the run-as OK handler, while MoveBesideOwner, called after creation,
 * replaces the centred position.
 */
#include "console/groups/group_dialog_parts.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "console/actions/actions_box.h"
#include "console/controls/dialog_buttons.h"
#include "platform/shell/message_box.h"

namespace group_dialog {

namespace {
constexpr int kOwnerOffset = 25;
const wxSize kActionsBoxSize(300, 150);
}  // namespace

bool Create(wxDialog& dialog, wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
            const wxSize& size, long style, const std::function<void()>& createControls) {
  // Recursive validation lets Validate and the data transfers reach the controls inside the static
  // boxes, which are the boxes' children rather than the dialog's. Blocking events keeps command
  // events from travelling on past the dialog to its parent.
  dialog.SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_BLOCK_EVENTS);
  // On failure no control is built, and false goes back to the subclass's Create.
  if (!dialog.wxDialog::Create(parent, id, caption, position, size, style, L"dialog")) return false;
  createControls();
  // Fits the dialog to the sizer's minimum and makes that its minimum size, so the user cannot
  // shrink it below its controls.
  if (wxSizer* sizer = dialog.GetSizer()) sizer->SetSizeHints(&dialog);
  dialog.Centre(wxBOTH);
  return true;
}

NameField AddNameField(wxDialog& dialog, wxSizer& top, const wxString& toolTip, const wxValidator* validator) {
  auto* box = new wxStaticBox(&dialog, wxID_ANY, L"Name", wxDefaultPosition, wxDefaultSize, 0, L"groupBox");
  auto* sizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
  top.Add(sizer, 0, wxGROW | wxALL, 5);
  // The text is a child of the static box so that it lays out inside it. The validator is cloned
  // into the control, so the caller's validator need not outlive this call.
  auto* text = new wxTextCtrl(box, kNameId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              validator ? *validator : wxDefaultValidator, L"text");
  text->SetToolTip(toolTip);
  sizer->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return {box, text};
}

ActionsBox* AddActionsBox(wxDialog& dialog, wxSizer& top, const wxString& label, const wxString& boxWindowName,
                          int orientation) {
  auto* box = new wxStaticBox(&dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, boxWindowName);
  auto* sizer = new wxStaticBoxSizer(box, orientation);
  top.Add(sizer, 1, wxGROW | wxALL, 5);
  auto* actions = new ActionsBox(box, ActionsBox::ID_BOX, wxDefaultPosition, kActionsBoxSize);
  // In a row, proportion 1 already widens the box and the flag only centres it vertically. In a
  // column, proportion 1 lengthens it and wxGROW widens it across. The int{} casts give both
  // branches one type for the |.
  sizer->Add(actions, 1, (orientation == wxVERTICAL ? int{wxGROW} : int{wxALIGN_CENTER_VERTICAL}) | wxALL, 0);
  return actions;
}

void AddButtonRow(wxDialog& dialog, wxSizer& top, int helpContext) {
  AddDialogButtons(dialog, top, kHelpButtonId, helpContext, false);
}

bool Refuse(wxDialog& dialog, const std::wstring& problem) {
  platform::MessageBoxW(&dialog, problem, L"Validation error", platform::MB_OK);
  return false;
}

void EndWithOk(wxDialog& dialog) {
  // A modeless dialog has no modal loop to end, so it hides with the return code set, and a caller
  // reading GetReturnCode sees the same result.
  if (dialog.IsModal()) {
    dialog.EndModal(wxID_OK);
  } else {
    dialog.SetReturnCode(wxID_OK);
    dialog.Hide();
  }
}

void MoveBesideOwner(wxDialog& dialog, wxWindow* parent) {
  // The box that opens a nested group sits inside the static box of its dialog, so the window
  // that holds it is its top-level window rather than its direct parent.
  const wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
  // A dialog without a parent keeps the centred position that Create gave it.
  if (owner == nullptr) return;
  // For example, an owner at screen (100, 80) puts the dialog's top-left corner at (125, 105).
  dialog.Move(owner->GetScreenPosition() + wxPoint(kOwnerOffset, kOwnerOffset));
}

}  // namespace group_dialog
