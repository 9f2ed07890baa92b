#pragma once
// Owns the script editor and stands first among its event handlers: OK checks the script (the
// validator parses it) and keeps the window's rectangle in the product key; Run runs the script
// on a job object filled from the sample values, beside the window, which says that the script
// is running and waits for it to end before it closes; Fields edits those values; the language
// choice recolours the code. The rectangle comes back when the editor opens.
#include <wx/event.h>

#include <memory>
#include <string>

#include "console/scripts/script_editor_dialog.h"
#include "console/scripts/script_run_thread.h"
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
  void OnCancelClick(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

 private:
  // Starts the script on a new job object filled from the sample values; its boxes, its log
  // entries and its failure go to message boxes.
  void RunScript();
  void OnRunEnded(const std::wstring& failure);
  // The window while a script runs: its title says so, and what would start another run or
  // close the window waits.
  void ShowRunning(bool running);
  void RestoreRectangle();
  void SaveRectangle();

  ScriptEditorDialog dialog;
  // Set while a script runs.
  std::unique_ptr<ScriptRunThread> run_;

  wxDECLARE_EVENT_TABLE();
};
