#pragma once
// The editor of an ordered list of actions: the list with buttons to add an action from the
// New Action catalogue, delete, edit, move up and down, and put a row under a condition. The
// box edits its own copy of the list; its owner hands the list in before showing its dialog
// and copies it back after the dialog was confirmed. Editing an existing action changes the
// action object itself, which the owner's list shares.
#include <wx/panel.h>

#include "engine/actions/actions.h"

class ActionListCtrl;

class ActionsBox : public wxPanel {
 public:
  enum : int {
    ID_ADD = 10000,
    ID_DELETE = 10001,
    ID_EDIT = 10002,
    ID_UP = 10003,
    ID_DOWN = 10004,
    ID_LIST = 10005,
    ID_CONDITIONAL = 10006,
    // The id that the box's owners give it.
    ID_BOX = 10028,
  };

  ActionsBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

  void SetActions(const Actions& list);
  Actions& GetActions() { return actions; }
  // Passed unchanged to every action's Edit, so the owner's flags reach every nested editor.
  void SetEditContext(const EditContext& context) { editContext = context; }
  EditContext& GetEditContext() { return editContext; }

  void OnAdd(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);
  void OnUp(wxCommandEvent& event);
  void OnDown(wxCommandEvent& event);
  void OnConditional(wxCommandEvent& event);

 private:
  void CreateControls();
  // Hands the list to the control again and selects the row (none for -1).
  void ShowRows(int selection);
  int CurrentRow() const;

  EditContext editContext;
  Actions actions;
  ActionListCtrl* list = nullptr;

  wxDECLARE_EVENT_TABLE();
};
