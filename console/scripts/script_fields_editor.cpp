/*
 * Builds the sample values' dialog with an empty property grid, which its owner fills after
 * creation, then fits the dialog to its controls and centres it.
 */
#include "console/scripts/script_fields_editor.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "console/controls/dialog_buttons.h"

namespace {
constexpr int kHelpContext = 140;
}

wxIMPLEMENT_DYNAMIC_CLASS(ScriptFieldsEditor, wxDialog);

ScriptFieldsEditor::ScriptFieldsEditor(wxWindow* parent, wxWindowID id, const wxString& caption,
                                       const wxPoint& position, const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool ScriptFieldsEditor::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                const wxSize& size, long style) {
  // Set before the window is created, so that command events from its controls stop at this dialog
  // instead of reaching its parent.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  if (!wxDialog::Create(parent, id, caption, position, size, style, L"dialog")) return false;
  CreateControls();
  // Fits the dialog to the sizer's minimum, which here counts only the grid's given size and the
  // buttons.
  GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  return true;
}

void ScriptFieldsEditor::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  grid = new wxPropertyGrid(this, ID_GRID, wxDefaultPosition, wxSize(400, 300), wxBORDER_SIMPLE, L"wxPropertyGrid");
  top->Add(grid, 1, wxEXPAND | wxALL, 5);

  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}
