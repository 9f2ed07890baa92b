/*
 * Builds the New Action dialog's controls: an action list and a deprecated-actions check box
 * inside a group box, then the standard buttons. The list is a public member, filled and read by
 * whoever drives the dialog.
 */
#include "console/actions/new_action_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "console/actions/action_list_ctrl.h"
#include "console/controls/dialog_buttons.h"

namespace {
// The help topic passed to the dialog's Help button.
constexpr int kHelpContext = 110;
}

wxIMPLEMENT_DYNAMIC_CLASS(NewActionDialog, wxDialog);

wxBEGIN_EVENT_TABLE(NewActionDialog, wxDialog)
  EVT_LISTBOX_DCLICK(NewActionDialog::ID_LIST, NewActionDialog::OnListDoubleClick)
wxEND_EVENT_TABLE()

NewActionDialog::NewActionDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                 const wxSize& size, long style) {
  // This constructor completes creation at once; the default constructor, needed for dynamic class
  // creation, leaves Create to be called later.
  Create(parent, id, caption, position, size, style);
}

bool NewActionDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                             const wxSize& size, long style) {
  // Set before the window exists, so that validation and data transfer also reach the controls
  // nested inside the group box.
  SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
  if (!wxDialog::Create(parent, id, caption, position, size, style)) return false;
  CreateControls();
  // The dialog's minimum and starting size follow from its controls, so the size passed in is
  // overridden here.
  GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  return true;
}

void NewActionDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  auto* group = new wxStaticBox(this, wxID_ANY, L"Action", wxDefaultPosition, wxDefaultSize, 0, L"groupBox");
  auto* groupSizer = new wxStaticBoxSizer(group, wxVERTICAL);
  top->Add(groupSizer, 1, wxEXPAND | wxALL, 5);

  // A child of the static box, as the controls of a wxStaticBoxSizer should be; 375 x 320 is only
  // its starting size.
  list = new ActionListCtrl(group, ID_LIST, wxDefaultPosition, wxSize(375, 320), wxLB_SINGLE);
  groupSizer->Add(list, 1, wxEXPAND | wxALL, 5);

  auto* showDeprecated = new wxCheckBox(group, ID_SHOW_DEPRECATED, L"&Show deprecated actions", wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, L"check");
  // Starts unchecked, matching the catalogue the controller first fills.
  showDeprecated->SetValue(false);
  showDeprecated->SetHelpText(L"Select to show obsolete actions");
  showDeprecated->SetToolTip(L"Select to show obsolete actions");
  groupSizer->Add(showDeprecated, 0, wxEXPAND | wxALL, 5);

  AddDialogButtons(*this, *top, ID_HELP_BUTTON, kHelpContext, true);
}

// The controller pushed onto the dialog ends it; the dialog's own entry only passes it on.
void NewActionDialog::OnListDoubleClick(wxCommandEvent& event) { event.Skip(); }
