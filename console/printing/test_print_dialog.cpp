/*
 * Builds the Test Print dialog: one unsorted choice of printers in a static box above the dialog's
 * buttons, with the same two-step construction through Create that the full constructor calls.
 */
#include "console/printing/test_print_dialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/valgen.h>

#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"

wxIMPLEMENT_DYNAMIC_CLASS(TestPrintDlg, wxDialog);

wxBEGIN_EVENT_TABLE(TestPrintDlg, wxDialog)
wxEND_EVENT_TABLE()

TestPrintDlg::TestPrintDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                           const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool TestPrintDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                          const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void TestPrintDlg::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Printer");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 1, wxGROW | wxALL, 5);
  printerChoice =
      new wxChoice(box, ID_PRINTER, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxGenericValidator(&printerName));
  boxSizer->Add(printerChoice, 0, wxGROW | wxALL, 5);

  AddOkCancelButtons(*this, *top, L"&OK", false);
}
