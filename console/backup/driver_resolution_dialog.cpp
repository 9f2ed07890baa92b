/*
 * Builds the controls of the driver question inside a titled box: a wrapped message holding the
 * placeholders "!pd!" and "!pr!", a driver combo with an "Add New Driver" button beside it, an
 * all-cases check box, and then the OK, Cancel and Help row. Create passes the building to
 * group_dialog::Create, which calls CreateControls. SetMessage keeps the text as written as well
 * as showing it wrapped, so the controller can read it back, replace a placeholder and set it
 * again.
 */
#include "console/backup/driver_resolution_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"
#include "console/wizard/drivers_combo_box.h"

namespace {

constexpr wxWindowID kTextId = 5105;
constexpr wxWindowID kHelpId = 10053;
constexpr int kHelpContext = 167;
// Width in pixels at which Wrap breaks the message's lines.
constexpr int kMessageWidth = 300;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(DriverResolutionDialog, wxDialog);

wxBEGIN_EVENT_TABLE(DriverResolutionDialog, wxDialog)
wxEND_EVENT_TABLE()

bool DriverResolutionDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                    const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

// The text is stored before it is wrapped, because Wrap puts line breaks into the label and a
// placeholder read back from the label could be split.
void DriverResolutionDialog::SetMessage(const std::wstring& text) {
  message = text;
  messageText->SetLabelText(message);
  messageText->Wrap(kMessageWidth);
}

void DriverResolutionDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Select Printer Driver");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(boxSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  // The message control must exist before SetMessage, which writes to it. It shares kTextId with
  // the "Driver:" label.
  messageText = new wxStaticText(box, kTextId, wxEmptyString);
  SetMessage(
      L"The printer driver '!pd!' used by the printer '!pr!' is not installed. Please select an alternative driver "
      L"or install the correct driver.");
  boxSizer->Add(messageText, 0, wxGROW | wxALL, 5);
  boxSizer->Add(new wxStaticText(box, kTextId, L"Driver:"), 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  boxSizer->Add(row, 0, wxGROW, 0);
  driverCombo = new DriversComboBox(box, ID_DRIVER, wxEmptyString, wxDefaultPosition, wxSize(100, 20));
  row->Add(driverCombo, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxButton(box, ID_ADD_NEW, L"Add New Driver"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  // The label keeps "!pd!" so that the controller's SetDriverName can put the missing driver's
  // name in its place.
  allCasesBox = new wxCheckBox(box, ID_ALL_CASES, L"Use this printer driver instead of '!pd!' for all cases.");
  boxSizer->Add(allCasesBox, 0, wxALL, 5);

  // With false, OK is not the default button, so the Enter key does not confirm a driver by
  // accident.
  AddDialogButtons(*this, *top, kHelpId, kHelpContext, false);
}
