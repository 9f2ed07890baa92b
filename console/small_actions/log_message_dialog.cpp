/*
 * Lays out the log-message dialog. group_dialog::Create calls CreateControls, which puts a message
 * text and an Error check box in a static box above the dialog buttons, and keeps both controls
 * public for the editor to fill and read.
 */
#include "console/small_actions/log_message_dialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "console/controls/dialog_buttons.h"
#include "console/groups/group_dialog_parts.h"

namespace {
constexpr int kHelpContext = 160;
constexpr wxWindowID kHelpId = 10000;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(LogMessageDialog, wxDialog);

LogMessageDialog::LogMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool LogMessageDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void LogMessageDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBox(this, wxID_ANY, L"Message");
  auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
  // Proportion 0 keeps the box at its natural height; it grows only in width, unlike the
  // expression dialog's box.
  top->Add(boxSizer, 0, wxGROW | wxALL, 5);
  messageText = new wxTextCtrl(box, ID_MESSAGE, wxEmptyString, wxDefaultPosition, wxSize(400, -1));
  boxSizer->Add(messageText, 0, wxGROW | wxALL, 5);
  // Both controls are parented to the static box. The check box starts cleared, and the editor
  // sets it from the action afterwards.
  errorCheck = new wxCheckBox(box, ID_ERROR, L"Error");
  errorCheck->SetValue(false);
  boxSizer->Add(errorCheck, 0, wxALL, 5);
  AddDialogButtons(*this, *top, kHelpId, kHelpContext, true);
}
