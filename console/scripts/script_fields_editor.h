#pragma once
// The layout of the sample values' editor: a property grid, and OK, Cancel and Help.
#include <wx/dialog.h>

class wxPropertyGrid;

class ScriptFieldsEditor : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(ScriptFieldsEditor);

 public:
  enum : int {
    ID_DIALOG = 10077,
    ID_GRID = 10001,
    ID_HELP_BUTTON = 10051,
  };

  ScriptFieldsEditor() = default;
  ScriptFieldsEditor(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                     const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxPropertyGrid* grid = nullptr;

 private:
  void CreateControls();
};
