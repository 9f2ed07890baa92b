/*
 * Builds the properties dialog from a printer's record: read-only rows for what it only shows,
 * then editable texts for comment, location and share name, which ApplyTo copies back into a
 * record.
 */
#include "console/printers/printer_properties_dialog.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

#include "console/controls/dialog_buttons.h"
#include "console/printers/field_grid.h"
#include "console/printers/printer_status_text.h"

PrinterPropertiesDialog::PrinterPropertiesDialog(wxWindow* parent, const platform::PRINTER_INFO_2W& printer)
    : wxDialog(parent, wxID_ANY, printer.pPrinterName + L" Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  // The grid only adds rows to the top sizer, which owns them, so the grid may end with the
  // constructor; rows appear in the order they are added.
  FieldGrid fields(*this, *top);
  fields.AddShown(L"Name:", printer.pPrinterName);
  fields.AddShown(L"Driver:", printer.pDriverName);
  fields.AddShown(L"Port:", printer.pPortName);
  fields.AddShown(L"Status:", PrinterStatusText(printer.Status));
  fields.AddShown(L"Jobs:", std::to_wstring(printer.cJobs));
  fields.AddShown(L"Data type:", printer.pDatatype);
  fields.AddShown(L"Print processor:", printer.pPrintProcessor);
  commentText = fields.Add(L"&Comment:", new wxTextCtrl(this, wxID_ANY, printer.pComment));
  locationText = fields.Add(L"&Location:", new wxTextCtrl(this, wxID_ANY, printer.pLocation));
  shareNameText = fields.Add(L"&Share name:", new wxTextCtrl(this, wxID_ANY, printer.pShareName));
  AddOkCancelButtons(*this, *top, L"&OK", true);
  commentText->SetFocus();
  // Fits the dialog to its rows and makes that its smallest size.
  top->SetSizeHints(this);
  Centre(wxBOTH);
}

// Only the three editable strings are replaced; every other member of the record passed in keeps
// its value.
void PrinterPropertiesDialog::ApplyTo(platform::PRINTER_INFO_2W& printer) const {
  printer.pComment = commentText->GetValue().ToStdWstring();
  printer.pLocation = locationText->GetValue().ToStdWstring();
  printer.pShareName = shareNameText->GetValue().ToStdWstring();
}
