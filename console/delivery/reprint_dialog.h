#pragma once
// The layout in which a reprint action is edited: the destination printer, chosen among the
// local printers or typed (a network printer), and whether the new job starts paused.
#include <wx/dialog.h>

#include <string>

class PrinterChoice;

class RePrintDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(RePrintDialog);

 public:
  static constexpr wxWindowID ID_PRINTER = 10001;
  static constexpr wxWindowID ID_SPOOL_PAUSED = 10043;
  static constexpr wxWindowID ID_HELP_BUTTON = 10054;

  RePrintDialog() = default;
  RePrintDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  PrinterChoice* printerCombo = nullptr;
  bool spoolPaused = false;
  std::wstring printerName;

 private:
  void CreateControls();

  wxDECLARE_EVENT_TABLE();
};
