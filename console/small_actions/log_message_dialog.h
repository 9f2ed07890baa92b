#pragma once
// The layout in which a log-message action is edited: its message template and whether it is
// logged as an error. The action's editor fills and reads the controls itself.
#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class LogMessageDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(LogMessageDialog);

 public:
  static constexpr wxWindowID ID_MESSAGE = 10001;
  static constexpr wxWindowID ID_ERROR = 10002;

  LogMessageDialog() = default;
  LogMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                   const wxSize& size, long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxTextCtrl* messageText = nullptr;
  wxCheckBox* errorCheck = nullptr;

 private:
  void CreateControls();
};
