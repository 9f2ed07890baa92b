/*
 * Builds the printing preferences dialog from a record's printing defaults, offering paper size,
 * orientation, two-sided mode, copies and colour, and writes the choices back into a record's
 * defaults in ApplyTo. The paper entries live in papers_, whose index is the paper choice's
 * selection, so the list built in the constructor and the lookup in ApplyTo rely on the same
 * order.
 */
#include "console/printers/printing_preferences_dialog.h"

#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cstdint>

#include "console/controls/dialog_buttons.h"
#include "console/printers/field_grid.h"

namespace {

using namespace platform;

// Copies are stored in a 16-bit field, so this upper bound on the spin keeps the cast in ApplyTo
// in range.
constexpr int kMaxCopies = INT16_MAX;

// Entries in the order of the settings' values from 1 on; colour has its own order.
const wxString kOrientations[] = {L"Portrait", L"Landscape"};
const wxString kDuplexModes[] = {L"One-sided", L"Two-sided, flip on long edge", L"Two-sided, flip on short edge"};
const wxString kColorModes[] = {L"Colour", L"Black and white"};

// The entry of a setting numbered from 1; the first entry for a value out of range.
int EntryOf(std::int16_t value, int entries) { return value >= 1 && value <= entries ? value - 1 : 0; }

}  // namespace

PrintingPreferencesDialog::PrintingPreferencesDialog(wxWindow* parent, const PRINTER_INFO_2W& printer)
    : wxDialog(parent, wxID_ANY, printer.pPrinterName + L" Printing Preferences", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // A record without printing defaults is read as value-initialised settings.
  const DEVMODEW settings = printer.pDevMode.value_or(DEVMODEW{});
  papers_.assign(PaperSizes().begin(), PaperSizes().end());
  auto paper = std::find_if(papers_.begin(), papers_.end(),
                            [&](const PaperSize& size) { return size.id == settings.dmPaperSize; });
  // A size that is not offered is kept as a last entry with an empty name, so confirming without
  // touching the choice writes the same size back.
  if (paper == papers_.end()) {
    papers_.push_back({settings.dmPaperSize, L"", settings.dmPaperWidth, settings.dmPaperLength});
    paper = papers_.end() - 1;
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  FieldGrid fields(*this, *top);
  paperChoice = fields.Add(L"&Paper size:", new wxChoice(this, wxID_ANY));
  for (const PaperSize& size : papers_) {
    // An entry without a name is described by its number and dimensions: id 256 with 1000 by 1500
    // reads "Size 256 (100.0 x 150.0 mm)".
    paperChoice->Append(size.name[0] != L'\0' ? wxString(size.name)
                                              : wxString::Format(L"Size %d (%.1f x %.1f mm)", size.id,
                                                                 size.width / 10.0, size.length / 10.0));
  }
  paperChoice->SetSelection(static_cast<int>(paper - papers_.begin()));
  orientationBox = fields.Add(L"&Orientation:", new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                                               wxDefaultSize, 2, kOrientations, 1, wxRA_SPECIFY_ROWS));
  // Orientation values are 1 for portrait and 2 for landscape, matching the two entries.
  orientationBox->SetSelection(EntryOf(settings.dmOrientation, 2));
  duplexChoice =
      fields.Add(L"&Two-sided:", new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, kDuplexModes));
  // Duplex values are 1 for simplex, 2 for flipping on the long edge and 3 for the short edge,
  // matching the three entries.
  duplexChoice->SetSelection(EntryOf(settings.dmDuplex, 3));
  // A stored count below 1 starts the spin at 1.
  copiesSpin =
      fields.Add(L"&Copies:", new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                             wxSP_ARROW_KEYS, 1, kMaxCopies, std::max<int>(1, settings.dmCopies)));
  colorBox = fields.Add(L"Co&lour:", new wxRadioBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2,
                                                    kColorModes, 1, wxRA_SPECIFY_ROWS));
  // Any colour value other than monochrome selects the Colour entry.
  colorBox->SetSelection(settings.dmColor == DMCOLOR_MONOCHROME ? 1 : 0);
  AddOkCancelButtons(*this, *top, L"&OK", true);
  top->SetSizeHints(this);
  Centre(wxBOTH);
}

void PrintingPreferencesDialog::ApplyTo(PRINTER_INFO_2W& printer) const {
  // The printer's current defaults are the base, so every setting the dialog does not show keeps
  // its value.
  DEVMODEW settings = printer.pDevMode.value_or(DEVMODEW{});
  const PaperSize& paper = papers_[static_cast<size_t>(paperChoice->GetSelection())];
  // The field flags mark each member written here as set, added to those already marked.
  settings.dmFields |=
      DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION | DM_DUPLEX | DM_COPIES | DM_COLOR;
  settings.dmPaperSize = paper.id;
  settings.dmPaperWidth = paper.width;
  settings.dmPaperLength = paper.length;
  settings.dmOrientation = orientationBox->GetSelection() == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // The entry index is added to simplex: the third entry, index 2, gives DMDUP_SIMPLEX + 2, the
  // short-edge mode.
  settings.dmDuplex = static_cast<std::int16_t>(DMDUP_SIMPLEX + duplexChoice->GetSelection());
  settings.dmCopies = static_cast<std::int16_t>(copiesSpin->GetValue());
  settings.dmColor = colorBox->GetSelection() == 1 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  printer.pDevMode = settings;
}
