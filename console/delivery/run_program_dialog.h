#pragma once
// The layout in which a run-program action is edited: the program, its parameters with the
// field menu, the time-out, and which of its output streams go to the log. The action's
// editor binds the two check boxes to its own settings.
#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckBox;
class wxTextCtrl;

class RunProgramDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(RunProgramDialog);

 public:
  static constexpr wxWindowID ID_LABEL = 5105;
  static constexpr wxWindowID ID_PROGRAM = 10000;
  static constexpr wxWindowID ID_PARAMETERS = 10001;
  static constexpr wxWindowID ID_BROWSE = 10045;
  static constexpr wxWindowID ID_INSERT_FIELD = 10046;
  static constexpr wxWindowID ID_TIMEOUT = 10047;
  static constexpr wxWindowID ID_HELP_BUTTON = 10049;
  static constexpr wxWindowID ID_STDOUT = 10098;
  static constexpr wxWindowID ID_STDERR = 10099;

  RunProgramDialog() = default;
  RunProgramDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxTextCtrl* programCtrl = nullptr;
  wxCheckBox* stdoutBox = nullptr;
  wxCheckBox* stderrBox = nullptr;
  int timeout = 0;
  wxString parametersText;
  wxString programText;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
