/*
 * Builds the Raw Print dialog's controls: a read-only, sorted printer list and a path text with a
 * browse button, grouped in one static box above the dialog's buttons. Construction is two-step, a
 * default constructor and Create, and the full constructor simply calls Create.
 */
#include "console/printing/raw_print_dialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "console/controls/browse_button.h"
#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr wxWindowID kLabelId = 5105;
}

// Registers the class with the toolkit's type information, which relies on the default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(RawPrintDialog, wxDialog);

wxBEGIN_EVENT_TABLE(RawPrintDialog, wxDialog)
wxEND_EVENT_TABLE()

RawPrintDialog::RawPrintDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                               const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool RawPrintDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                            const wxSize& size, long style) {
  // Creation goes through group_dialog::Create, which is handed CreateControls to build the
  // controls.
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void RawPrintDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Print Details");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 1, wxGROW | wxALL, 5);

  // The controls are children of the static box, as the toolkit expects of the contents of a
  // static box sizer.
  boxSizer->Add(new wxStaticText(box, kLabelId, L"Printer:"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
  // Read-only keeps the printer to one of the appended names; sorting orders them whatever order
  // they were appended in.
  printerCombo = new wxComboBox(box, ID_PRINTER, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_SORT);
  boxSizer->Add(printerCombo, 0, wxGROW | wxALL, 5);

  boxSizer->Add(new wxStaticText(box, kLabelId, L"Path:"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 1 lets the path row take the box's spare height when the dialog is resized.
  boxSizer->Add(row, 1, wxGROW, 0);
  pathText = new wxTextCtrl(box, ID_PATH, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
  row->Add(pathText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The browse button is given the path control's id and a filter that shows all files.
  row->Add(new BrowseButton(box, ID_BROWSE, ID_PATH, L"Raw Files (*.*)|*.*"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  AddOkCancelButtons(*this, *top, L"&Print", false);
}
