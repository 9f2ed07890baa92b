#pragma once
// The layout in which a run-as group is edited: the account that its children run as, and the
// children. Its controller tests the account's logon before the dialog can be confirmed.
#include <wx/dialog.h>

#include <string>

class ActionsBox;
class wxStaticBox;
class wxTextCtrl;

class RunAsDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(RunAsDialog);

 public:
  static constexpr wxWindowID ID_ACCOUNT = 10007;
  static constexpr wxWindowID ID_DOMAIN = 10001;
  static constexpr wxWindowID ID_PASSWORD = 10002;

  RunAsDialog() = default;
  RunAsDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxStaticBox* userBox = nullptr;
  wxTextCtrl* accountText = nullptr;
  wxTextCtrl* domainText = nullptr;
  wxTextCtrl* passwordText = nullptr;
  ActionsBox* actionsBox = nullptr;
  // Moved to and from the text controls by their validators.
  std::wstring account;
  std::wstring domain;
  std::wstring password;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
