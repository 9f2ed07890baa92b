#pragma once
// Owns the script editor and stands first among its event handlers: OK checks the script (the
// validator parses it) and keeps the window's rectangle in the product key; Run runs the script
// at once on a job object filled from the sample values; Fields edits those values; the
// language choice recolours the code. The rectangle comes back when the editor opens.
#include <wx/event.h>

#include <string>

#include "console/scripts/script_editor_dialog.h"
#include "engine/scripting/test_fields.h"

class ScriptEditorDialogController : public wxEvtHandler {
 public:
  explicit ScriptEditorDialogController(wxWindow* parent);
  ~ScriptEditorDialogController() override;
  ScriptEditorDialogController(const ScriptEditorDialogController&) = delete;
  ScriptEditorDialogController& operator=(const ScriptEditorDialogController&) = delete;

  void SetCode(const std::wstring& code);
  // Chooses the item of that name, compared without regard to case; another name leaves the
  // choice as it was.
  void SetLanguage(const std::wstring& language);
  int ShowModal() { return dialog.ShowModal(); }
  // The code as the dialog took it on OK.
  std::wstring GetCode() const { return dialog.code; }
  // The language chosen now.
  std::wstring GetLanguage() const;

  ScriptEditorDialog& GetDialog() { return dialog; }

  // The sample values of the job that Run fills.
  TestFields fields;

  void OnOkClick(wxCommandEvent& event);
  void OnToolRunScriptClick(wxCommandEvent& event);
  void OnToolFieldsClick(wxCommandEvent& event);
  void OnInitDialog(wxInitDialogEvent& event);
  void OnLanguageChanged(wxCommandEvent& event);

 private:
  // Runs the script on a new job object filled from the sample values; its log entries and its
  // failure go to message boxes.
  void RunScript();
  void RestoreRectangle();
  void SaveRectangle();

  ScriptEditorDialog dialog;

  wxDECLARE_EVENT_TABLE();
};
