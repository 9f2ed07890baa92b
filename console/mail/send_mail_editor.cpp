/*
 * Shows the mail action's dialog with a validator on each of its fields. Each validator reads one
 * setting of the SendMail into its field and checks the field when OK is pressed. SendMail is
 * registered as the kind whose Edit runs EditSendMail. Checks are built from TextCheck functions,
 * each naming the field it guards, so a failing check can name the field.
 */
#include "console/mail/send_mail_editor.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "console/actions/kind_editor.h"
#include "console/controls/checked_validator.h"
#include "console/controls/text_validators.h"
#include "console/mail/send_mail_dialog.h"
#include "engine/actions/sendmail.h"

namespace {

constexpr wxWindowID kDialogId = 10056;
const wxSize kSize(400, 300);

// The port as a number; a text that is none would be stored as 0, the usual port.
class PortValidator : public wxGenericValidator {
 public:
  using wxGenericValidator::wxGenericValidator;
  // SetValidator stores a clone, so Clone must build a PortValidator; a base clone would drop the
  // port check.
  wxObject* Clone() const override { return new PortValidator(*this); }
  bool Validate(wxWindow*) override {
    // A validator on a window that is not a text control passes without checking.
    auto* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    // The whole text goes through the PortNumber check; reading and writing the value are left to
    // wxGenericValidator.
    return text == nullptr || PassesChecks(text->GetValue().ToStdWstring(), {PortNumber(L"Port")}, text);
  }
};

// The field must not be empty while the box is checked (the server is then asked to log on).
TextCheck RequiredWhenChecked(const wxCheckBox& box, const std::wstring& fieldName) {
  // The Required check is copied into the lambda, but the box is held by reference. Its state at
  // the moment of validation decides, so the box must outlive the check; here it is the dialog's
  // own checkbox.
  const TextCheck required = Required(fieldName);
  return [&box, required](const std::wstring& text) { return box.GetValue() ? required(text) : std::wstring(); };
}

// The dialog lives on the stack, so it and every validator are gone when this returns.
bool EditSendMail(SendMail& mail, wxWindow* parent, const EditContext&) {
  SendMailDialog dialog(parent, kDialogId, L"Send Mail Action", wxDefaultPosition, kSize,
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  // Validators hold pointers into mail, which must outlive the dialog.
  dialog.serverText->SetValidator(NotEmptyValidator(&mail.Server, L"Server"));
  dialog.fromText->SetValidator(Checked<TextValidator>(&mail.From, {Required(L"From"), MailAddress(L"From")}));
  // The fields that are templates, expanded for each job.
  dialog.toText->SetValidator(
      Checked<TextValidator>(&mail.To, {Required(L"To"), ReadableTemplate(L"To"), MailRecipients(L"To")}));
  dialog.subjectText->SetValidator(
      Checked<TextValidator>(&mail.Subject, {Required(L"Subject"), ReadableTemplate(L"Subject")}));
  dialog.bodyText->SetValidator(Checked<TextValidator>(&mail.Body, {Required(L"Body"), ReadableTemplate(L"Body")}));
  dialog.attachmentPathText->SetValidator(Checked<TextValidator>(&mail.Attachment, {ReadableTemplate(L"Attachment")}));
  dialog.attachmentNameText->SetValidator(
      Checked<TextValidator>(&mail.AttachmentName, {ReadableTemplate(L"Attachment name")}));
  // Unchecking the box lets an empty user name pass.
  dialog.userNameText->SetValidator(
      Checked<TextValidator>(&mail.UserName, {RequiredWhenChecked(*dialog.nameAndPasswordCheck, L"User Name")}));
  // The password has no check; it is only carried in and out.
  dialog.passwordText->SetValidator(TextValidator(&mail.Password));
  dialog.secureCheck->SetValidator(wxGenericValidator(&mail.UseSecureConnection));
  dialog.nameAndPasswordCheck->SetValidator(wxGenericValidator(&mail.UseNameAndPassword));
  dialog.portText->SetValidator(PortValidator(&mail.RemotePort));
  // Returns true only for OK, the only button after which the validators write the settings back.
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace

// EditSendMail is a template argument, so no object is kept for the editor.
void InstallSendMailEditor() { InstallKindEditor<SendMail, EditSendMail>(); }
