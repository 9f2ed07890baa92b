#pragma once
// The question a restore asks for a printer of the backup whose driver this machine does not
// have: which installed driver to use instead, for this printer or for every printer of the
// backup that names the same driver. Its controller fills and reads it.
#include <wx/dialog.h>

#include <string>

class DriversComboBox;
class wxCheckBox;
class wxStaticText;

class DriverResolutionDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(DriverResolutionDialog);

 public:
  static constexpr wxWindowID ID_DIALOG = 10090;
  static constexpr wxWindowID ID_DRIVER = 10037;
  static constexpr wxWindowID ID_ADD_NEW = 10038;
  static constexpr wxWindowID ID_ALL_CASES = 10091;
  static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

  DriverResolutionDialog() = default;

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  // The message as written, before it is wrapped to the dialog's width.
  std::wstring GetMessage() const { return message; }
  void SetMessage(const std::wstring& text);

  wxStaticText* messageText = nullptr;
  DriversComboBox* driverCombo = nullptr;
  wxCheckBox* allCasesBox = nullptr;

 private:
  void CreateControls();

  std::wstring message;

  wxDECLARE_EVENT_TABLE();
};
