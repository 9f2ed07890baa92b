#pragma once
// The script editor's layout: a toolbar with Run, Fields and the language, the code editor,
// and OK, Cancel and Help.
#include <wx/dialog.h>

#include <string>

class wxComboBox;
class wxToolBar;
class CodeEditor;

class ScriptEditorDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(ScriptEditorDialog);

 public:
  enum : int {
    ID_LANGUAGE = 10001,
    ID_EDITOR = 10002,
    ID_HELP_BUTTON = 10051,
    ID_TOOLBAR = 10074,
    ID_RUN_TOOL = 10075,
    ID_FIELDS_TOOL = 10076,
  };

  ScriptEditorDialog() = default;
  ScriptEditorDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                     const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxToolBar* toolbar = nullptr;
  wxComboBox* languageCombo = nullptr;
  CodeEditor* editor = nullptr;
  // Taken from the controls when the dialog is confirmed.
  std::wstring code;
  std::wstring language;

 private:
  void CreateControls();
};
