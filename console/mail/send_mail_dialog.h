#pragma once
// The layout in which a mail action is edited: three pages (Settings, Message, Attachments)
// with OK, Cancel and Help below. The action's editor puts a validator bound to one of the
// action's settings on every field, so the validators carry every value in and out.
#include <wx/dialog.h>

class wxCheckBox;
class wxNotebook;
class wxTextCtrl;

class SendMailDialog : public wxDialog {
  wxDECLARE_DYNAMIC_CLASS(SendMailDialog);

 public:
  enum {
    ID_NOTEBOOK = 10057,
    ID_SETTINGS_PAGE = 10058,
    ID_MESSAGE_PAGE = 10059,
    ID_ATTACHMENTS_PAGE = 10060,
    ID_SERVER = 10061,
    ID_SECURE = 10041,
    ID_PORT = 10001,
    ID_NAME_AND_PASSWORD = 10071,
    ID_USER_NAME = 10072,
    ID_PASSWORD = 10073,
    ID_TO = 10063,
    ID_FROM = 10064,
    ID_SUBJECT = 10065,
    ID_BODY = 10066,
    ID_ATTACHMENT_PATH = 10067,
    ID_ATTACHMENT_NAME = 10068,
    ID_HELP = 10000,
  };

  SendMailDialog() = default;
  SendMailDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
                 long style);

  bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position, const wxSize& size,
              long style);

  wxTextCtrl* serverText = nullptr;
  wxCheckBox* secureCheck = nullptr;
  wxTextCtrl* portText = nullptr;
  wxCheckBox* nameAndPasswordCheck = nullptr;
  wxTextCtrl* userNameText = nullptr;
  wxTextCtrl* passwordText = nullptr;
  wxTextCtrl* toText = nullptr;
  wxTextCtrl* fromText = nullptr;
  wxTextCtrl* subjectText = nullptr;
  wxTextCtrl* bodyText = nullptr;
  wxTextCtrl* attachmentPathText = nullptr;
  wxTextCtrl* attachmentNameText = nullptr;

 private:
  void CreateControls();
  void CreateSettingsPage(wxNotebook& notebook);
  void CreateMessagePage(wxNotebook& notebook);
  void CreateAttachmentsPage(wxNotebook& notebook);

  wxDECLARE_EVENT_TABLE();
};
