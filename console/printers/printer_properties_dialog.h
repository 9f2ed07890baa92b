#pragma once
// A printer's properties: what the spooler keeps of it. Its name, driver and ports are those of
// a virtual printer, changed only by the printer's Edit command (the port is named after the
// printer and the routing service serves it), so they are shown; its comment, location and share
// name are the administrator's to change here.
#include <wx/dialog.h>

#include "platform/spooler/records.h"

class wxTextCtrl;

class PrinterPropertiesDialog : public wxDialog {
 public:
  PrinterPropertiesDialog(wxWindow* parent, const platform::PRINTER_INFO_2W& printer);

  // Writes what the dialog changes into the record; the rest of it stays.
  void ApplyTo(platform::PRINTER_INFO_2W& printer) const;

  wxTextCtrl* commentText = nullptr;
  wxTextCtrl* locationText = nullptr;
  wxTextCtrl* shareNameText = nullptr;
};
