#include "console/mail/send_mail_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "console/controls/help_button.h"
#include "console/groups/group_dialog_parts.h"

namespace {

constexpr int kHelpContext = 130;

// A page of the notebook with its own vertical sizer. Each page passes validation and transfer
// on to its controls, so OK reaches the fields of every page, shown or not.
wxPanel* AddPage(wxNotebook& notebook, wxWindowID id, const wxString& title) {
  auto* page = new wxPanel(&notebook, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, L"panel");
  page->SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
  page->SetSizer(new wxBoxSizer(wxVERTICAL));
  notebook.AddPage(page, title, false);
  return page;
}

void AddLabel(wxWindow* parent, wxSizer& sizer, const wxString& label, int flags) {
  sizer.Add(new wxStaticText(parent, wxID_STATIC, label), 0, flags, 5);
}

wxTextCtrl* AddText(wxWindow* parent, wxSizer& sizer, wxWindowID id, long style = 0, int proportion = 0) {
  auto* text = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
  sizer.Add(text, proportion, wxGROW | wxALL, 5);
  return text;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SendMailDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SendMailDialog, wxDialog) wxEND_EVENT_TABLE()

    SendMailDialog::SendMailDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                   const wxSize& size, long style) {
  Create(parent, id, caption, position, size, style);
}

bool SendMailDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                            const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void SendMailDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxBK_TOP, L"notebook");
  CreateSettingsPage(*notebook);
  CreateMessagePage(*notebook);
  CreateAttachmentsPage(*notebook);
  top->Add(notebook, 1, wxGROW | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  auto* ok = new wxButton(this, wxID_OK, L"&OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, L"&Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(new HelpButton(this, ID_HELP, kHelpContext), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void SendMailDialog::CreateSettingsPage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_SETTINGS_PAGE, L"Settings");
  wxSizer& sizer = *page->GetSizer();
  AddLabel(page, sizer, L"Server:", wxLEFT | wxRIGHT | wxTOP);
  serverText = AddText(page, sizer, ID_SERVER);
  secureCheck = new wxCheckBox(page, ID_SECURE, L"Use a secure connection");
  sizer.Add(secureCheck, 0, wxALL, 5);
  AddLabel(page, sizer, L"Remote Port (0 for default):", wxALL);
  portText = AddText(page, sizer, ID_PORT);
  sizer.Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* group = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, L"Authentication"), wxVERTICAL);
  sizer.Add(group, 1, wxGROW | wxALL, 5);
  wxStaticBox* box = group->GetStaticBox();
  nameAndPasswordCheck = new wxCheckBox(box, ID_NAME_AND_PASSWORD, L"Use name and password");
  group->Add(nameAndPasswordCheck, 0, wxGROW | wxALL, 5);
  AddLabel(box, *group, L"User Name:", wxGROW | wxLEFT | wxRIGHT | wxTOP);
  userNameText = AddText(box, *group, ID_USER_NAME);
  AddLabel(box, *group, L"Password:", wxGROW | wxLEFT | wxRIGHT | wxTOP);
  passwordText = AddText(box, *group, ID_PASSWORD, wxTE_PASSWORD);
}

void SendMailDialog::CreateMessagePage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_MESSAGE_PAGE, L"Message");
  wxSizer& sizer = *page->GetSizer();
  AddLabel(page, sizer, L"To:", wxLEFT | wxRIGHT | wxTOP);
  toText = AddText(page, sizer, ID_TO);
  AddLabel(page, sizer, L"From:", wxLEFT | wxRIGHT | wxTOP);
  fromText = AddText(page, sizer, ID_FROM);
  AddLabel(page, sizer, L"Subject:", wxLEFT | wxRIGHT | wxTOP);
  subjectText = AddText(page, sizer, ID_SUBJECT);
  AddLabel(page, sizer, L"Body:", wxLEFT | wxRIGHT | wxTOP);
  bodyText = AddText(page, sizer, ID_BODY, wxTE_MULTILINE, 1);
}

void SendMailDialog::CreateAttachmentsPage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_ATTACHMENTS_PAGE, L"Attachments");
  wxSizer& sizer = *page->GetSizer();
  AddLabel(page, sizer, L"Attachment Path:", wxLEFT | wxRIGHT | wxTOP);
  attachmentPathText = AddText(page, sizer, ID_ATTACHMENT_PATH);
  AddLabel(page, sizer, L"Attachment Name (leave blank for default):", wxLEFT | wxRIGHT | wxTOP);
  attachmentNameText = AddText(page, sizer, ID_ATTACHMENT_NAME);
}
