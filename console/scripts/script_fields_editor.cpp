#include "console/scripts/script_fields_editor.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "console/controls/help_button.h"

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
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  if (!wxDialog::Create(parent, id, caption, position, size, style, L"dialog")) return false;
  CreateControls();
  GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  return true;
}

void ScriptFieldsEditor::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  grid = new wxPropertyGrid(this, ID_GRID, wxDefaultPosition, wxSize(400, 300), wxBORDER_SIMPLE, L"wxPropertyGrid");
  top->Add(grid, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  auto* ok = new wxButton(this, wxID_OK, L"&OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, L"&Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(new HelpButton(this, ID_HELP_BUTTON, kHelpContext), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}
