// The Run As dialog opened through the group's own Edit: it shows the account and the children,
// confirms only an account that logs on, and changes the group only on OK. The logon runs need a
// real account that the test makes (root only).
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "console/actions/actions_box.h"
#include "console/groups/run_as_dialog.h"
#include "group_dialog_driver.h"
#include "platform/accounts/pam_service.h"
#include "support/message_box_recorder.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "test_actions.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;
using Children = std::vector<std::shared_ptr<IActionObject>>;

class RunAsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The owner frame sits at a fixed place, so the dialog's offset from it can be checked.
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
    group.account = L"clerk";
    group.domain = L".";
    group.password = L"old pass";
    group.actions.Add(TestAction(L"A"));
    // This is a copy of the shared pointers. Comparing it later checks that the group holds the
    // very same child objects, not just equal ones.
    before = group.actions.children;
  }
  void TearDown() override {
    // frame stays null when SetUp stops before making it, as the logon fixture's SetUp can at its
    // root check.
    if (frame != nullptr) frame->Destroy();
  }

  static void Type(RunAsDialog& dialog, const wxString& account, const wxString& domain, const wxString& password) {
    dialog.accountText->SetValue(account);
    dialog.domainText->SetValue(domain);
    dialog.passwordText->SetValue(password);
  }

  // Checks against the values SetUp gave, for tests in which the group must not change.
  void ExpectUnchanged() const {
    EXPECT_EQ(group.account, L"clerk");
    EXPECT_EQ(group.domain, L".");
    EXPECT_EQ(group.password, L"old pass");
    EXPECT_EQ(group.actions.children, before);
  }

  TempMachine machine;
  ScopedGroupEditors editors;
  DialogAnswerer answers;
  MessageBoxRecorder boxes;
  wxFrame* frame = nullptr;
  RunAs group;
  Children before;
};

TEST_F(RunAsDialogTest, ShowsTheAccountAndChildrenBesideItsOwnerAndCancelChangesNothing) {
  ThenDrive<RunAsDialog>(answers, [&](RunAsDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Run As");
    // The dialog opens 25 px right of and below its owner's screen position.
    EXPECT_EQ(dialog.GetPosition(), frame->GetScreenPosition() + wxPoint(25, 25));
    EXPECT_EQ(dialog.userBox->GetLabel(), L"User");
    EXPECT_EQ(dialog.accountText->GetValue(), L"clerk");
    EXPECT_EQ(dialog.domainText->GetValue(), L".");
    EXPECT_EQ(dialog.passwordText->GetValue(), L"old pass");
    EXPECT_TRUE(dialog.passwordText->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.passwordText->GetToolTipText(), L"The password is stored with local encryption");
    EXPECT_EQ(dialog.FindWindow(RunAsDialog::ID_ACCOUNT), dialog.accountText);
    EXPECT_EQ(dialog.FindWindow(RunAsDialog::ID_DOMAIN), dialog.domainText);
    EXPECT_EQ(dialog.FindWindow(RunAsDialog::ID_PASSWORD), dialog.passwordText);
    ASSERT_NE(dialog.FindWindow(10053), nullptr);
    EXPECT_EQ(dialog.actionsBox->GetActions().children, before);
    EXPECT_TRUE(dialog.actionsBox->GetEditContext().skipLocalChecks) << "the children run as another account";
    EXPECT_TRUE(dialog.actionsBox->GetEditContext().isXpsDriver) << "the other flags pass on";
    // New entries are typed before Cancel, so the check below shows that Cancel takes none of them
    // back.
    Type(dialog, L"someone", L"ELSEWHERE", L"new pass");
    Press(&dialog, wxID_CANCEL);
  });
  EditContext context;
  context.isXpsDriver = true;
  // Edit returns false when the dialog is cancelled.
  EXPECT_FALSE(group.Edit(frame, context));
  ExpectUnchanged();
  EXPECT_TRUE(boxes.boxes.empty()) << "Cancel tests no logon";
  EXPECT_EQ(answers.Unanswered(), 0);
}

// With no account there is nothing to log on: the box says that the account is missing.
TEST_F(RunAsDialogTest, AnEmptyAccountIsReportedMissingAndKeepsTheDialogOpen) {
  ThenDrive<RunAsDialog>(answers, [&](RunAsDialog& dialog) {
    // Each of these is taken as no account: the empty string, spaces only, and a no-break space
    // with a zero-width space. The boxes are cleared each time, so each press must raise exactly
    // one.
    for (const wchar_t* account : {L"", L"  ", L"\u00a0\u200b"}) {
      boxes.boxes.clear();
      Type(dialog, account, L".", L"some pass");
      Press(&dialog, wxID_OK);
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, L"The account is missing: enter the name of the account to run as.");
      EXPECT_EQ(boxes.boxes[0].caption, L"Velloran error");
      EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    }
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(group.Edit(frame, EditContext()));
  ExpectUnchanged();
  EXPECT_EQ(answers.Unanswered(), 0);
}

class RunAsDialogLogonTest : public RunAsDialogTest {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ROOT();
    RunAsDialogTest::SetUp();
    // The logon check uses this service, and the account made next has the password that the test
    // that logs on types.
    ASSERT_TRUE(platform::MakePamService());
    account = std::make_unique<ThrowawayAccount>("right pass");
  }

  std::unique_ptr<ThrowawayAccount> account;
};

TEST_F(RunAsDialogLogonTest, AnAccountThatCannotLogOnKeepsTheDialogOpenWithTheEntries) {
  ThenDrive<RunAsDialog>(answers, [&](RunAsDialog& dialog) {
    Type(dialog, account->WideName(), L".", L"wrong pass");
    Press(&dialog, wxID_OK);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Unable to logon to account, check details.");
    EXPECT_EQ(boxes.boxes[0].caption, L"Velloran error");
    // The box offers only an OK button.
    EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
    EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    // A failed logon leaves what was typed in place, so it can be corrected.
    EXPECT_EQ(dialog.accountText->GetValue(), account->WideName());
    EXPECT_EQ(dialog.passwordText->GetValue(), L"wrong pass");
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(group.Edit(frame, EditContext()));
  ExpectUnchanged();
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(RunAsDialogLogonTest, AnAccountThatLogsOnOnTheLocalMachineIsTakenBackWithTheChildren) {
  ThenDrive<RunAsDialog>(answers, [&](RunAsDialog& dialog) {
    Type(dialog, account->WideName(), L".", L"right pass");
    dialog.actionsBox->SetActions(Actions());
    Press(&dialog, wxID_OK);
  });
  // Edit returns true only when OK is accepted after a logon succeeds.
  EXPECT_TRUE(group.Edit(frame, EditContext()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(group.account, account->WideName());
  EXPECT_EQ(group.domain, L".");
  EXPECT_EQ(group.password, L"right pass");
  EXPECT_TRUE(group.actions.children.empty());
  EXPECT_EQ(answers.Unanswered(), 0);
}

}  // namespace
