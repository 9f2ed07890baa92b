#pragma once
// Lets the user choose the kind of action to add: builds the catalogue, one new prototype per
// kind, shows it in the New Action dialog and hands out the chosen prototype. A kind that
// cannot be added yet is refused with the reason, and the dialog stays open.
#include <wx/event.h>

#include "console/actions/new_action_dialog.h"
#include "engine/actions/actions.h"

class NewActionDialogController : public wxEvtHandler {
 public:
  explicit NewActionDialogController(wxWindow* parent);
  ~NewActionDialogController() override;

  int ShowModal() { return dialog.ShowModal(); }
  int GetSelection() const;
  const Actions& GetActions() const { return actions; }
  NewActionDialog& GetDialog() { return dialog; }

  // Builds a new catalogue and selects its first row; with resize, the list grows to show
  // every row.
  void FillCatalogue(bool showDeprecated, bool resize);

 private:
  void OnListDoubleClick(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnShowDeprecatedClick(wxCommandEvent& event);
  // Ends the dialog with OK when the chosen kind can be added; says why not otherwise.
  void Choose();

  NewActionDialog dialog;
  Actions actions;

  wxDECLARE_EVENT_TABLE();
};
