/*
 * Drives a NewActionDialog it owns by pushing itself onto the dialog's event handlers, so
 * double-click, OK and the check box reach it before the dialog. It fills the dialog's list from a
 * new catalogue, sizes the list to its rows, and ends the dialog only when the selected kind
 * passes WhyActionCannotBeAdded.
 */
#include "console/actions/new_action_dialog_controller.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>

#include "console/actions/action_catalogue.h"
#include "console/actions/action_list_ctrl.h"

namespace {
// Added to the rows' total height when the list is sized.
constexpr wxCoord kListPadding = 14;
}

wxBEGIN_EVENT_TABLE(NewActionDialogController, wxEvtHandler)
  EVT_LISTBOX_DCLICK(NewActionDialog::ID_LIST, NewActionDialogController::OnListDoubleClick)
  EVT_BUTTON(wxID_OK, NewActionDialogController::OnOk)
  EVT_CHECKBOX(NewActionDialog::ID_SHOW_DEPRECATED, NewActionDialogController::OnShowDeprecatedClick)
wxEND_EVENT_TABLE()

NewActionDialogController::NewActionDialogController(wxWindow* parent)
    : dialog(parent, NewActionDialog::ID_DIALOG, L"New Action", wxDefaultPosition, wxSize(400, 300),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
  // Pushed before the first fill so every event goes through the controller; the destructor pops
  // it with false, so the dialog never deletes it.
  dialog.PushEventHandler(this);
  FillCatalogue(false, true);
}

NewActionDialogController::~NewActionDialogController() { dialog.PopEventHandler(false); }

int NewActionDialogController::GetSelection() const { return dialog.list->GetSelection(); }

void NewActionDialogController::FillCatalogue(bool, bool resize) {
  // No kind of action is deprecated, so both states of the check box offer the same kinds.
  actions = BuildActionCatalogue();
  ActionListCtrl* list = dialog.list;
  list->SetActions(actions);
  list->SetShowHelpText(true);
  // The first row starts selected, so OK with no click chooses it.
  list->SetSelection(0);
  dialog.Refresh();
  if (!resize) return;
  // Wide enough for the longest help text, and high enough for every row.
  const wxCoord border = list->GetSize().x - list->GetClientSize().x;
  // With 5 kinds the list becomes 34 * 5 + 14 = 184 pixels high; its width never shrinks below its
  // present one.
  const wxSize size(std::max(list->GetSize().x, list->GetWidestRowWidth() + border),
                    ActionListCtrl::kRowHeight * static_cast<wxCoord>(actions.Count()) + kListPadding);
  list->SetMinSize(size);
  list->SetSize(size);
  // Lets the dialog grow to hold the resized list.
  dialog.GetSizer()->SetSizeHints(&dialog);
}

void NewActionDialogController::Choose() {
  const int row = GetSelection();
  if (row >= 0 && static_cast<std::size_t>(row) < actions.Count()) {
    const std::wstring refusal = WhyActionCannotBeAdded(*actions.At(static_cast<std::size_t>(row)));
    // A non-empty reason refuses the kind and leaves the dialog open for another choice.
    if (!refusal.empty()) {
      wxMessageBox(refusal, L"Message", wxOK | wxCENTRE, nullptr);
      return;
    }
  }
  // A selection outside the catalogue still ends with OK; OnAdd in the actions box checks the row
  // again.
  dialog.EndModal(wxID_OK);
}

void NewActionDialogController::OnListDoubleClick(wxCommandEvent&) { Choose(); }

void NewActionDialogController::OnOk(wxCommandEvent&) { Choose(); }

void NewActionDialogController::OnShowDeprecatedClick(wxCommandEvent& event) {
  FillCatalogue(event.IsChecked(), false);
}
