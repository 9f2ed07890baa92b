/*
 * Builds the reprint dialog: a printer box holding the printer combo and the paused check box,
 * then the dialog buttons with the help id and context. The combo and box are bound to printerName
 * and spoolPaused, so a caller sets those before ShowModal and reads them after OK.
 */
#include "console/delivery/reprint_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/valgen.h>

#include "console/controls/combo_validators.h"
#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"
#include "console/wizard/printer_choice.h"

namespace {
constexpr int kHelpContext = 70;
}

// Needs the default constructor, so that wx can create the dialog by class name; Create then
// builds it.
wxIMPLEMENT_DYNAMIC_CLASS(RePrintDialog, wxDialog);

wxBEGIN_EVENT_TABLE(RePrintDialog, wxDialog)
wxEND_EVENT_TABLE()

RePrintDialog::RePrintDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                             const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool RePrintDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                           const wxSize& size, long style) {
  // group_dialog::Create is handed the step that builds the controls.
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void RePrintDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Printer");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 1, wxGROW | wxALL, 5);
  // Starts bound to printerName; an editor may replace this validator with SetValidator.
  printerCombo = new PrinterChoice(box, ID_PRINTER, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   ComboBoxValidatorBugFix(&printerName));
  // However tall the dialog grows, the combo keeps the height of its one line, as a native combo
  // box does; the box takes the rest.
  printerCombo->SetMaxSize(wxSize(-1, printerCombo->GetBestSize().y));
  boxSizer->Add(printerCombo, 1, wxGROW | wxALL, 5);
  auto* paused = new wxCheckBox(box, ID_SPOOL_PAUSED, L"Spool paused print job", wxDefaultPosition, wxDefaultSize,
                                wxCHK_2STATE, wxGenericValidator(&spoolPaused));
  boxSizer->Add(paused, 0, wxGROW | wxALL, 5);
  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}
