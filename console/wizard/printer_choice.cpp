/*
 * Fills a combo box with the printers from GetPrinters(false), leaving none selected; the given
 * style and validator are passed through unchanged.
 */
#include "console/wizard/printer_choice.h"

#include "engine/printing/printers.h"

PrinterChoice::PrinterChoice(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                             const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxComboBox(parent, id, value, position, size, 0, nullptr, style, validator, name) {
  for (const auto& printer : GetPrinters(false)) Append(printer);
}
