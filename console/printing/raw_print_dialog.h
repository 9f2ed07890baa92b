#pragma once
// The Raw Print dialog: a printer of the machine and the file to send to it unchanged. The
// command fills the printer list and binds both controls to what it remembers.
#include <wx/dialog.h>

class wxComboBox;
class wxTextCtrl;

class RawPrintDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(RawPrintDialog);

 public:
  static constexpr wxWindowID ID_DIALOG = 10033;
  static constexpr wxWindowID ID_PRINTER = 10042;
  static constexpr wxWindowID ID_PATH = 10097;
  static constexpr wxWindowID ID_BROWSE = 10045;
  static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

  RawPrintDialog() = default;
  RawPrintDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                 long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxComboBox* printerCombo = nullptr;
  wxTextCtrl* pathText = nullptr;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
