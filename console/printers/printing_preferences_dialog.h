#pragma once
// A printer's printing preferences: the settings that the spooler gives every new job printed
// without settings of its own (paper size, orientation, two-sided printing, copies, colour).
#include <wx/dialog.h>

#include <vector>

#include "console/printers/paper_sizes.h"
#include "platform/spooler/records.h"

class wxChoice;
class wxRadioBox;
class wxSpinCtrl;

class PrintingPreferencesDialog : public wxDialog {
 public:
  PrintingPreferencesDialog(wxWindow* parent, const platform::PRINTER_INFO_2W& printer);

  // Writes the settings chosen into the record's printing defaults; the settings the dialog does
  // not show stay as they were.
  void ApplyTo(platform::PRINTER_INFO_2W& printer) const;

  wxChoice* paperChoice = nullptr;
  wxRadioBox* orientationBox = nullptr;
  wxChoice* duplexChoice = nullptr;
  wxSpinCtrl* copiesSpin = nullptr;
  wxRadioBox* colorBox = nullptr;

 private:
  // The paper choice's entries in order: the sizes offered, then the printer's own size when it
  // is none of them, so that confirming the dialog keeps it.
  std::vector<PaperSize> papers_;
};
