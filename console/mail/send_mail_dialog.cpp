#include "console/mail/send_mail_dialog.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "console/controls/dialog_buttons.h"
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

// The toolkit hides tabs that do not fit behind scroll arrows instead of widening the book, and
// sizes the book by its pages alone; so the book is made at least as wide as its row of tabs: each
// tab's title with the tab's padding, which grows with the font.
void MakeRoomForTabs(wxNotebook& notebook) {
  const wxCoord padding = 2 * notebook.GetCharHeight();
  wxCoord tabs = notebook.GetCharHeight();
  for (size_t page = 0; page < notebook.GetPageCount(); ++page) {
    tabs += notebook.GetTextExtent(notebook.GetPageText(page)).x + padding;
  }
  notebook.SetMinSize(wxSize(std::max(notebook.GetBestSize().x, tabs), -1));
}

constexpr int kLabelAbove = wxLEFT | wxRIGHT | wxTOP;

// A text field under its label.
wxTextCtrl* AddField(wxWindow* parent, wxSizer& sizer, const wxString& label, wxWindowID id, long style = 0,
                     int proportion = 0, int labelFlags = kLabelAbove) {
  sizer.Add(new wxStaticText(parent, wxID_STATIC, label), 0, labelFlags, 5);
  auto* text = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
  sizer.Add(text, proportion, wxGROW | wxALL, 5);
  return text;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SendMailDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SendMailDialog, wxDialog)
wxEND_EVENT_TABLE()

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
  MakeRoomForTabs(*notebook);
  top->Add(notebook, 1, wxGROW | wxALL, 5);

  AddDialogButtons(*this, *top, ID_HELP, kHelpContext, true);
}

void SendMailDialog::CreateSettingsPage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_SETTINGS_PAGE, L"Settings");
  wxSizer& sizer = *page->GetSizer();
  serverText = AddField(page, sizer, L"Server:", ID_SERVER);
  secureCheck = new wxCheckBox(page, ID_SECURE, L"Use a secure connection");
  sizer.Add(secureCheck, 0, wxALL, 5);
  portText = AddField(page, sizer, L"Remote Port (0 for default):", ID_PORT, 0, 0, wxALL);
  sizer.Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* group = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, L"Authentication"), wxVERTICAL);
  sizer.Add(group, 1, wxGROW | wxALL, 5);
  wxStaticBox* box = group->GetStaticBox();
  nameAndPasswordCheck = new wxCheckBox(box, ID_NAME_AND_PASSWORD, L"Use name and password");
  group->Add(nameAndPasswordCheck, 0, wxGROW | wxALL, 5);
  userNameText = AddField(box, *group, L"User Name:", ID_USER_NAME, 0, 0, wxGROW | kLabelAbove);
  passwordText = AddField(box, *group, L"Password:", ID_PASSWORD, wxTE_PASSWORD, 0, wxGROW | kLabelAbove);
}

void SendMailDialog::CreateMessagePage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_MESSAGE_PAGE, L"Message");
  wxSizer& sizer = *page->GetSizer();
  toText = AddField(page, sizer, L"To:", ID_TO);
  fromText = AddField(page, sizer, L"From:", ID_FROM);
  subjectText = AddField(page, sizer, L"Subject:", ID_SUBJECT);
  bodyText = AddField(page, sizer, L"Body:", ID_BODY, wxTE_MULTILINE, 1);
}

void SendMailDialog::CreateAttachmentsPage(wxNotebook& notebook) {
  wxPanel* page = AddPage(notebook, ID_ATTACHMENTS_PAGE, L"Attachments");
  wxSizer& sizer = *page->GetSizer();
  attachmentPathText = AddField(page, sizer, L"Attachment Path:", ID_ATTACHMENT_PATH);
  attachmentNameText = AddField(page, sizer, L"Attachment Name (leave blank for default):", ID_ATTACHMENT_NAME);
}
