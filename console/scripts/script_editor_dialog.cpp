/*
 * Builds the script editor's controls inside the shared group dialog creation, which calls
 * CreateControls at its step. The language combo and the code editor are bound through validators
 * to the dialog's language and code strings, which are filled only when the dialog's data is taken
 * from its window. The code validator parses the script in the dialog's chosen language when it
 * validates.
 */
#include "console/scripts/script_editor_dialog.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "console/app/pictures.h"
#include "console/controls/combo_validators.h"
#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"
#include "console/scripts/code_editor.h"
#include "console/scripts/code_editor_validator.h"

namespace {
constexpr int kHelpContext = 140;
}

wxIMPLEMENT_DYNAMIC_CLASS(ScriptEditorDialog, wxDialog);

// The two-step form: the default constructor leaves the window uncreated until Create is called.
ScriptEditorDialog::ScriptEditorDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                                       const wxPoint& position, const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool ScriptEditorDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void ScriptEditorDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  toolbar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                          wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NODIVIDER, L"toolbar");
  toolbar->SetToolBitmapSize(wxSize(32, 32));
  toolbar->AddTool(ID_RUN_TOOL, L"Run", pictures::Bitmap(pictures::RunScriptTool), wxNullBitmap, wxITEM_NORMAL,
                   L"Run script", L"Run Script");
  toolbar->AddTool(ID_FIELDS_TOOL, L"Fields", pictures::Bitmap(pictures::FieldsTool), wxNullBitmap, wxITEM_NORMAL,
                   L"Set field values for testing", L"Set field values for testing");
  toolbar->AddSeparator();
  const wxString languages[] = {L"VBScript", L"JScript"};
  // Read-only, so the language is always one of the two items. The combo is a child of the toolbar
  // and is placed on it with AddControl.
  languageCombo = new wxComboBox(toolbar, ID_LANGUAGE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, languages,
                                 wxCB_READONLY, ComboBoxValidatorBugFix(&language), L"comboBox");
  toolbar->AddControl(languageCombo, wxEmptyString);
  // Realize lays out the tools and the combo, so it must come after all of them have been added.
  toolbar->Realize();
  top->Add(toolbar, 0, wxEXPAND | wxALL, 5);

  editor = new CodeEditor(this, ID_EDITOR, wxSTCNameStr, wxDefaultPosition, wxSize(500, 300), 0);
  // The combo must exist before this validator is made, since the validator's constructor reads
  // the combo's choice.
  editor->SetValidator(CodeEditorValidator(&code, languageCombo));
  // Proportion 1 gives the editor all the height that the toolbar and buttons leave when the
  // dialog is resized.
  top->Add(editor, 1, wxEXPAND | wxALL, 5);

  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}
