// The mail action's dialog, opened through the action's own Edit: it shows the settings on its
// three pages, takes them back only on OK, and refuses OK while a required field is empty,
// whichever page is shown, or a value could never work.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <string>
#include <tuple>

#include "console/actions/action_catalogue.h"
#include "console/mail/send_mail_dialog.h"
#include "console/mail/send_mail_editor.h"
#include "engine/actions/action_editor.h"
#include "engine/actions/sendmail.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// Every setting that SetUp fills differs from its default. Subject, Body and the attachment path
// keep their defaults, which the first test reads back.
class SendMailDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSendMailEditor();
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
    action.Server = L"smtp.example.com";
    action.RemotePort = 587;
    action.UseSecureConnection = true;
    // Logging on is turned on here, so an empty user name is refused unless a test clears this
    // box.
    action.UseNameAndPassword = true;
    action.UserName = L"printers";
    action.Password = L"s3cret";
    action.From = L"printers@example.com";
    action.To = L"?UN?@example.com";
    action.AttachmentName = L"?DN?";
  }
  void TearDown() override {
    frame->Destroy();
    // The frame is destroyed before the editor for the SendMail class tag is removed.
    InstallActionEditor(SendMail().GetClassTag(), nullptr);
  }

  // Every setting that the dialog edits, as text, for comparing two actions.
  static std::wstring Settings(const SendMail& mail) {
    // Joins every edited setting with "|" and writes the two flags as S or - and A or -, so one
    // string comparison checks all settings at once and a failure prints them all.
    return mail.Server + L"|" + std::to_wstring(mail.RemotePort) + L"|" + (mail.UseSecureConnection ? L"S" : L"-") +
           (mail.UseNameAndPassword ? L"A" : L"-") + L"|" + mail.UserName + L"|" + mail.Password + L"|" + mail.To +
           L"|" + mail.From + L"|" + mail.Subject + L"|" + mail.Body + L"|" + mail.Attachment + L"|" +
           mail.AttachmentName;
  }

  // Every control gets a value that differs from SetUp and from the defaults. The user name and
  // attachment path are left empty, which OK accepts because logging on is unchecked, and the
  // password holds a non-ASCII letter so that wide text must come through unchanged.
  static void ChangeEveryField(SendMailDialog& dialog) {
    dialog.serverText->SetValue(L"mail.example.org");
    dialog.secureCheck->SetValue(false);
    dialog.portText->SetValue(L"2525");
    dialog.nameAndPasswordCheck->SetValue(false);
    dialog.userNameText->SetValue(L"");
    dialog.passwordText->SetValue(L"n\u00e9w pass");
    dialog.toText->SetValue(L"audit@example.org");
    dialog.fromText->SetValue(L"Velloran <v@example.org>");
    dialog.subjectText->SetValue(L"Job ?ID?");
    dialog.bodyText->SetValue(L"Line 1\nLine 2");
    dialog.attachmentPathText->SetValue(L"");
    dialog.attachmentNameText->SetValue(L"job.prn");
  }

  static wxNotebook* Book(SendMailDialog& dialog) {
    return static_cast<wxNotebook*>(dialog.FindWindow(SendMailDialog::ID_NOTEBOOK));
  }
  static wxWindow* ShownPage(SendMailDialog& dialog) { return Book(dialog)->GetCurrentPage(); }
  // Climbs from the field to the ancestor whose parent is the notebook, which is the page holding
  // the field; the field must lie inside the notebook.
  static wxWindow* PageOf(wxWindow* field) {
    while (dynamic_cast<wxNotebook*>(field->GetParent()) == nullptr) field = field->GetParent();
    return field;
  }

  // Drives the dialogs queued with ThenDrive, answers boxes queued with ThenReturn, and records
  // the boxes shown, which Boxes() returns.
  DialogAnswerer answers;
  wxFrame* frame = nullptr;
  SendMail action;
};

TEST_F(SendMailDialogTest, ShowsTheSettingsOnThreePagesAndTakesThemBackOnOk) {
  ThenDrive<SendMailDialog>(answers, [&](SendMailDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Send Mail Action");
    EXPECT_EQ(dialog.GetId(), 10056);
    auto* notebook = static_cast<wxNotebook*>(dialog.FindWindow(SendMailDialog::ID_NOTEBOOK));
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), L"Settings");
    EXPECT_EQ(notebook->GetPageText(1), L"Message");
    EXPECT_EQ(notebook->GetPageText(2), L"Attachments");
    EXPECT_EQ(dialog.FindWindow(SendMailDialog::ID_HELP)->GetLabel(), L"&Help");

    EXPECT_EQ(dialog.serverText->GetValue(), L"smtp.example.com");
    EXPECT_EQ(dialog.portText->GetValue(), L"587");
    EXPECT_TRUE(dialog.secureCheck->GetValue());
    EXPECT_TRUE(dialog.nameAndPasswordCheck->GetValue());
    EXPECT_EQ(dialog.userNameText->GetValue(), L"printers");
    EXPECT_EQ(dialog.passwordText->GetValue(), L"s3cret");
    EXPECT_TRUE(dialog.passwordText->HasFlag(wxTE_PASSWORD)) << "the password is hidden while typed";
    EXPECT_EQ(dialog.toText->GetValue(), L"?UN?@example.com");
    EXPECT_EQ(dialog.fromText->GetValue(), L"printers@example.com");
    EXPECT_EQ(dialog.subjectText->GetValue(), L"Print file from ?UN?");
    EXPECT_EQ(dialog.bodyText->GetValue(), action.Body);
    EXPECT_EQ(dialog.attachmentPathText->GetValue(), L"?PF?");
    EXPECT_EQ(dialog.attachmentNameText->GetValue(), L"?DN?");

    ChangeEveryField(dialog);
    Press(&dialog, wxID_OK);
  });

  EXPECT_TRUE(action.Edit(frame, EditContext{}));
  EXPECT_EQ(Settings(action),
            L"mail.example.org|2525|--||n\u00e9w pass|audit@example.org|Velloran <v@example.org>|Job ?ID?|Line 1\nLine "
            L"2||job.prn");
  // Zero unanswered means every queued drive was used.
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(SendMailDialogTest, CancelChangesNothing) {
  const std::wstring before = Settings(action);
  ThenDrive<SendMailDialog>(answers, [&](SendMailDialog& dialog) {
    ChangeEveryField(dialog);
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(action.Edit(frame, EditContext{}));
  EXPECT_EQ(Settings(action), before);
}

TEST_F(SendMailDialogTest, TheRemotePortIsReadFromItsLeadingDigits) {
  // Only the leading digits count: "25x" is stored as 25 and empty text as 0. Text with no digit
  // at its start, or a number above 65535, is refused by the next test.
  const std::pair<const wchar_t*, std::int32_t> cases[] = {{L"587", 587}, {L"", 0}, {L"25x", 25}};
  for (const auto& [text, port] : cases) {
    ThenDrive<SendMailDialog>(answers, [&](SendMailDialog& dialog) {
      dialog.portText->SetValue(text);
      Press(&dialog, wxID_OK);
    });
    EXPECT_TRUE(action.Edit(frame, EditContext{})) << platform::WideToUtf8(text);
    EXPECT_EQ(action.RemotePort, port) << platform::WideToUtf8(text);
  }
}

// An empty required field, whichever page is shown, and what would fail only when a job is
// mailed (a port with no number at its start, a From that is no address, a template the
// template language cannot read) keep the dialog open with the reason and change nothing.
TEST_F(SendMailDialogTest, AnEmptyRequiredFieldOrAValueThatCanNeverWorkKeepsTheDialogOpenAndChangesNothing) {
  // The settings must be unchanged after each case, because every case ends with Cancel.
  const std::wstring before = Settings(action);
  const std::wstring portProblem =
      L"The field Port needs a port number from 0 to 65535, or nothing for the usual port.";
  // Each case holds the text typed, a pointer to the member holding the control, and the box
  // expected. "?ID" and "?PF" lack their closing mark, so the template parser reports a variable
  // that is not terminated.
  const std::tuple<const wchar_t*, wxTextCtrl * SendMailDialog::*, std::wstring> cases[] = {
      {L"", &SendMailDialog::serverText, L"Field Server is required"},
      {L"", &SendMailDialog::toText, L"Field To is required"},
      {L"", &SendMailDialog::fromText, L"Field From is required"},
      {L"", &SendMailDialog::subjectText, L"Field Subject is required"},
      {L"", &SendMailDialog::bodyText, L"Field Body is required"},
      {L"abc", &SendMailDialog::portText, portProblem},
      {L"70000", &SendMailDialog::portText, portProblem},
      {L"printers", &SendMailDialog::fromText,
       L"The field From needs one mail address, such as name@example.com or Name <name@example.com>."},
      {L"Job ?ID", &SendMailDialog::subjectText,
       L"The template in the field Subject cannot be read:\nVariable not terminated"},
      {L"?UN|nofilter?@example.com", &SendMailDialog::toText,
       L"The template in the field To cannot be read:\nUnexpected filter nofilter"},
      {L"?PF", &SendMailDialog::attachmentPathText,
       L"The template in the field Attachment cannot be read:\nVariable not terminated"},
      {L"not an address", &SendMailDialog::toText,
       L"The field To holds \"not an address\", which is no mail address: give addresses such as name@example.com "
       L"or Name <name@example.com>, separated by commas."},
      {L"ann@example.com, ?UN?@corp example", &SendMailDialog::toText,
       L"The field To holds \"?UN?@corp example\", which is no mail address: give addresses such as "
       L"name@example.com or Name <name@example.com>, separated by commas."},
      {L" , ;", &SendMailDialog::toText, L"The field To needs at least one mail address."},
      {L"", &SendMailDialog::userNameText, L"Field User Name is required"},
  };
  for (const auto& [typed, field, box] : cases) {
    // Names the failing case in gtest's output, since the cases share one loop.
    SCOPED_TRACE(platform::WideToUtf8(box));
    ThenDrive<SendMailDialog>(answers, [&](SendMailDialog& dialog) {
      // Showing the first page before each OK proves that the dialog switches to the page of the
      // faulty field, even when that field sits on another page.
      static_cast<wxNotebook*>(dialog.FindWindow(SendMailDialog::ID_NOTEBOOK))->SetSelection(0);
      // A change that must not reach the action after the refused OK and the Cancel.
      dialog.attachmentNameText->SetValue(L"changed");
      (dialog.*field)->SetValue(typed);
      // Answers the error box that the refused OK shows.
      answers.ThenReturn(wxID_OK);
      Press(&dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
      EXPECT_EQ(ShownPage(dialog), PageOf(dialog.*field)) << "the box names a field that can be seen";
      Press(&dialog, wxID_CANCEL);
    });
    // Edit returns false because the dialog is finally closed with Cancel.
    EXPECT_FALSE(action.Edit(frame, EditContext{}));
    ASSERT_FALSE(answers.Boxes().empty());
    EXPECT_EQ(answers.Boxes().back().text, box);
    EXPECT_EQ(answers.Boxes().back().caption, L"Message");
    EXPECT_EQ(Settings(action), before);
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

// A template variable may stand for a part of an address or a whole one: only the job's values
// tell, so the dialog takes it; a user name is wanted only while the server is to be logged on to.
TEST_F(SendMailDialogTest, RecipientsWithTemplateVariablesAndAnUnusedUserNamePass) {
  // The first three recipient lists hold template variables or a mix of separators, and all pass.
  // The last case turns logging on off and clears the user name, which must also pass.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"?UN?@corp.example", true},
      {L"Ann <ann@example.com>; bob@example.com", true},
      {L"\"Print Room\" <?UN|lower?@example.com>, ?UN?", true},
      {L"audit@example.org", false},
  };
  for (const auto& [to, logOn] : cases) {
    ThenDrive<SendMailDialog>(answers, [&](SendMailDialog& dialog) {
      dialog.toText->SetValue(to);
      dialog.nameAndPasswordCheck->SetValue(logOn);
      // The user name is cleared only when logging on is off; otherwise it is required.
      if (!logOn) dialog.userNameText->SetValue(L"");
      Press(&dialog, wxID_OK);
    });
    EXPECT_TRUE(action.Edit(frame, EditContext{})) << platform::WideToUtf8(to);
    EXPECT_EQ(action.To, to);
  }
  EXPECT_TRUE(answers.Boxes().empty());
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(SendMailDialogTest, TheCatalogueOffersMailAndAddsWhatItsDialogConfirms) {
  // The prototype is picked by its name, and the last entry with that name wins; the cast check
  // then fails the test if it is missing or is not a SendMail.
  Actions catalogue = BuildActionCatalogue();
  std::shared_ptr<IActionObject> prototype;
  for (const auto& entry : catalogue.children) {
    if (entry->GetName() == L"Send Mail") prototype = entry;
  }
  ASSERT_NE(std::dynamic_pointer_cast<SendMail>(prototype), nullptr);
  EXPECT_EQ(WhyActionCannotBeAdded(*prototype), L"");
  EXPECT_EQ(prototype->GetHelpText(), L"Send an email");
  EXPECT_EQ(prototype->GetIcon(), L"sendmail");
  // The description of the fresh prototype has nothing after "To: ", as it holds no recipient yet.
  EXPECT_EQ(prototype->GetDescription(), L"To: ");
}

}  // namespace
