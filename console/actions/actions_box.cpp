/*
 * Lays out the actions list beside its buttons and routes each button to a row operation on the
 * box's own Actions copy. Every operation ends in ShowRows, which hands the copy to the control
 * again and selects the returned row. Adding goes through the New Action chooser and the chosen
 * prototype's Edit; conditions go through the installed condition support.
 */
#include "console/actions/actions_box.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "console/actions/action_list_ctrl.h"
#include "console/actions/action_list_edits.h"
#include "console/actions/condition_support.h"
#include "console/actions/new_action_dialog_controller.h"

// Double-clicking a row does the same as the Edit button.
wxBEGIN_EVENT_TABLE(ActionsBox, wxPanel)
  EVT_BUTTON(ActionsBox::ID_ADD, ActionsBox::OnAdd)
  EVT_BUTTON(ActionsBox::ID_DELETE, ActionsBox::OnDelete)
  EVT_BUTTON(ActionsBox::ID_EDIT, ActionsBox::OnEdit)
  EVT_BUTTON(ActionsBox::ID_UP, ActionsBox::OnUp)
  EVT_BUTTON(ActionsBox::ID_DOWN, ActionsBox::OnDown)
  EVT_BUTTON(ActionsBox::ID_CONDITIONAL, ActionsBox::OnConditional)
  EVT_LISTBOX_DCLICK(ActionsBox::ID_LIST, ActionsBox::OnEdit)
wxEND_EVENT_TABLE()

ActionsBox::ActionsBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxPanel(parent, id, position, size, style, L"panel") {
  CreateControls();
}

void ActionsBox::CreateControls() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  list = new ActionListCtrl(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  list->SetMinSize(wxSize(400, 250));
  row->Add(list, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  row->Add(buttons, 0, 0, 0);
  // Each button gets a 3-pixel border in the vertical column; the 5 x 5 spacers between them split
  // the buttons into groups.
  auto addButton = [&](int id, const wchar_t* label) { buttons->Add(new wxButton(this, id, label), 0, wxALL, 3); };
  addButton(ID_ADD, L"&Add");
  addButton(ID_DELETE, L"&Delete");
  addButton(ID_EDIT, L"&Edit");
  buttons->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  addButton(ID_UP, L"&Up");
  addButton(ID_DOWN, L"D&own");
  buttons->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  addButton(ID_CONDITIONAL, L"&Conditional");

  SetSizer(row);
  // The box's minimum size comes from the sizer, so the list's 400 x 250 minimum and the button
  // column are never cut.
  row->SetSizeHints(this);
}

void ActionsBox::SetActions(const Actions& source) {
  // Only the pointers are copied: rows share their action objects with the source, but adding,
  // deleting or reordering leaves the source list as it was.
  actions.children = source.children;
  list->SetActions(actions);
}

int ActionsBox::CurrentRow() const { return list->GetSelection(); }

void ActionsBox::ShowRows(int selection) {
  // The control copies the list's pointers, so it must be handed the list again after every change
  // or it would keep showing the old rows.
  list->SetActions(actions);
  list->SetSelection(selection);
  list->Refresh();
}

void ActionsBox::OnAdd(wxCommandEvent&) {
  NewActionDialogController chooser(this);
  if (chooser.ShowModal() != wxID_OK) return;
  const int row = chooser.GetSelection();
  const Actions& catalogue = chooser.GetActions();
  // A selection outside the catalogue, such as -1 for none, adds nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= catalogue.Count()) return;
  // The chosen prototype itself joins the list; the catalogue is built anew for every addition.
  const auto action = catalogue.At(static_cast<std::size_t>(row));
  // An action whose dialog is cancelled is not added.
  if (!action->Edit(this, editContext)) return;
  actions.Add(action);
  ShowRows(static_cast<int>(actions.Count()) - 1);
}

void ActionsBox::OnDelete(wxCommandEvent&) { ShowRows(DeleteActionRow(actions, CurrentRow())); }

void ActionsBox::OnEdit(wxCommandEvent&) {
  const int row = CurrentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= actions.Count()) return;
  // The action changes itself when its dialog is confirmed; the repaint shows the change.
  actions.At(static_cast<std::size_t>(row))->Edit(this, editContext);
  ShowRows(row);
}

void ActionsBox::OnUp(wxCommandEvent&) { ShowRows(MoveActionRowUp(actions, CurrentRow())); }

void ActionsBox::OnDown(wxCommandEvent&) { ShowRows(MoveActionRowDown(actions, CurrentRow())); }

void ActionsBox::OnConditional(wxCommandEvent&) {
  const int row = CurrentRow();
  // No selection or an empty list does nothing; the other row checks are left to EditRowCondition.
  if (row < 0 || actions.Count() == 0) return;
  ShowRows(EditRowCondition(actions, row, *FindConditionSupport(), this));
}
