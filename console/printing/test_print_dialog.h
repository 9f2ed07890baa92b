#pragma once
// The Test Print dialog: which virtual printer prints the test page. The command fills the
// choice; the printer's name is bound to it.
#include <wx/dialog.h>

class wxChoice;

class TestPrintDlg : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(TestPrintDlg);

 public:
  static constexpr wxWindowID ID_DIALOG = 10034;
  static constexpr wxWindowID ID_PRINTER = 10042;
  static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

  TestPrintDlg() = default;
  TestPrintDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
               long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxChoice* printerChoice = nullptr;
  // The choice's selected entry; empty when none is selected.
  wxString printerName;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
