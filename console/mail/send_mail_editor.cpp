#include "console/mail/send_mail_editor.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "console/actions/kind_editor.h"
#include "console/controls/text_validators.h"
#include "console/mail/send_mail_dialog.h"
#include "engine/actions/sendmail.h"

namespace {

constexpr wxWindowID kDialogId = 10056;
const wxSize kSize(400, 300);

bool EditSendMail(SendMail& mail, wxWindow* parent, const EditContext&) {
  SendMailDialog dialog(parent, kDialogId, L"Send Mail Action", wxDefaultPosition, kSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dialog.serverText->SetValidator(NotEmptyValidator(&mail.Server, L"Server"));
  dialog.fromText->SetValidator(NotEmptyValidator(&mail.From, L"From"));
  dialog.toText->SetValidator(NotEmptyValidator(&mail.To, L"To"));
  dialog.subjectText->SetValidator(NotEmptyValidator(&mail.Subject, L"Subject"));
  dialog.bodyText->SetValidator(NotEmptyValidator(&mail.Body, L"Body"));
  dialog.attachmentPathText->SetValidator(TextValidator(&mail.Attachment));
  dialog.attachmentNameText->SetValidator(TextValidator(&mail.AttachmentName));
  dialog.userNameText->SetValidator(TextValidator(&mail.UserName));
  dialog.passwordText->SetValidator(TextValidator(&mail.Password));
  dialog.secureCheck->SetValidator(wxGenericValidator(&mail.UseSecureConnection));
  dialog.nameAndPasswordCheck->SetValidator(wxGenericValidator(&mail.UseNameAndPassword));
  dialog.portText->SetValidator(wxGenericValidator(&mail.RemotePort));
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace

void InstallSendMailEditor() { InstallKindEditor<SendMail, EditSendMail>(); }
