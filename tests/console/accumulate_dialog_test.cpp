// The accumulate dialog opened through the action's own Edit: it shows the triggers with the
// controls of unchecked ones greyed out, refuses OK until the settings hold together, and
// changes the action only on OK.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "console/accumulate/accumulate_dialog.h"
#include "console/accumulate/accumulate_editor.h"
#include "console/accumulate/trigger_entries.h"
#include "console/actions/action_list_ctrl.h"
#include "console/actions/actions_box.h"
#include "engine/accumulate/accumulate.h"
#include "engine/actions/action_editor.h"
#include "group_dialog_driver.h"
#include "support/message_box_recorder.h"
#include "test_actions.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;
using Children = std::vector<std::shared_ptr<IActionObject>>;

// The valid cases show that a leading plus sign and leading zeros are accepted, and that
// 2147483647, the largest 32-bit signed value, is the top. One more, 2147483648, fails, as do
// zero, negatives, a bare sign, spaces on either side and fractions.
TEST(TriggerEntriesTest, ACountIsASignedNumberOfAtLeastOneThatFits32Bits) {
  for (const wchar_t* valid : {L"1", L"+7", L"0007", L"30", L"2147483647", L"+2147483647"}) {
    EXPECT_TRUE(IsValidCount(valid)) << valid;
  }
  for (const wchar_t* invalid :
       {L"", L"+", L"-", L"0", L"-5", L"-0", L"12a", L" 5", L"5 ", L"1.5", L"2147483648", L"99999999999999999999"}) {
    EXPECT_FALSE(IsValidCount(invalid)) << invalid;
  }
}

// The checks run in this order: an enabled trigger, the timeout text, the file size text, the
// search text and last the action count. An empty string means every check passed.
TEST(TriggerEntriesTest, TheFirstFailingCheckIsReported) {
  const std::wstring noTrigger = L"At least one trigger must be enabled.";
  const std::wstring badTimeout = L"The timeout value must be a number larger than 0.";
  const std::wstring badSize = L"The file size value must be a number larger than 0.";
  const std::wstring noText = L"The trigger text must be at least one character long.";
  const std::wstring noAction = L"You must add at least one action.";
  struct Case {
    TriggerEntries entries;
    std::wstring problem;
  };
  // Each entry reads as timeout on, timeout text, size on, size text, search on, search text,
  // action count. In the sixth, timeout is off so its empty text is skipped, "12" is a valid size
  // and "x" is a non-empty search text. Only the count of 0 fails, giving the missing-action
  // message. The fifth gets past the size check with text "abc" because the size trigger is off.
  const std::vector<Case> cases = {
      {{false, L"30", false, L"5", false, L"x", 1}, noTrigger},
      {{false, L"30", false, L"5", false, L"x", 0}, noTrigger},
      {{true, L"0", true, L"x", false, L"", 0}, badTimeout},
      {{true, L"30", true, L"", true, L"", 0}, badSize},
      {{true, L"30", false, L"abc", true, L"", 0}, noText},
      {{false, L"", true, L"12", true, L"x", 0}, noAction},
      {{true, L"30", false, L"abc", false, L"", 1}, L""},
      {{false, L"", false, L"", true, L"%%EOF", 2}, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.problem, CheckTriggerEntries(c.entries));
}

// Each test edits one Accumulate whose timeout trigger is on and whose other two triggers are off
// but still hold values, so the dialog must show those values greyed out rather than blank. The
// children and uid are recorded so ExpectUnchanged can compare them afterwards.
class AccumulateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lets action.Edit open the AccumulateDialog that the scripts drive; TearDown installs null
    // for the same class tag.
    InstallAccumulateEditor();
    // The first test expects the dialog at this frame's screen position plus (25, 25).
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
    action.timeoutTriggerEnabled = true;
    action.timeoutSeconds = 45;
    action.fileSizeTriggerEnabled = false;
    action.fileSize = 12;
    // Unit 1 shows as "MB" and search type 1 as "Document Content" in the first test.
    action.fileSizeUnit = 1;
    action.searchTriggerEnabled = false;
    action.searchTriggerText = L"%%EOF";
    action.searchType = 1;
    action.actions.Add(TestAction(L"A"));
    action.actions.Add(TestAction(L"B"));
    // The vector holds shared pointers, so later comparisons check that the very same child
    // objects remain in the same order, not just equal names.
    before = action.actions.children;
    uid = action.uid;
  }
  void TearDown() override {
    frame->Destroy();
    InstallActionEditor(Accumulate().GetClassTag(), nullptr);
  }

  // wxCheckBox::SetValue does not send wxEVT_CHECKBOX, so the event is built and processed here to
  // reach the dialog's handler that enables or greys the trigger's controls.
  static void Click(wxCheckBox* check, bool value) {
    check->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
    click.SetEventObject(check);
    click.SetInt(value ? 1 : 0);
    check->GetEventHandler()->ProcessEvent(click);
  }

  // Compares every value set in SetUp, plus the children and the uid, after a Cancel.
  void ExpectUnchanged() const {
    EXPECT_TRUE(action.timeoutTriggerEnabled);
    EXPECT_EQ(45, action.timeoutSeconds);
    EXPECT_FALSE(action.fileSizeTriggerEnabled);
    EXPECT_EQ(12, action.fileSize);
    EXPECT_EQ(1, action.fileSizeUnit);
    EXPECT_FALSE(action.searchTriggerEnabled);
    EXPECT_EQ(L"%%EOF", action.searchTriggerText);
    EXPECT_EQ(1, action.searchType);
    EXPECT_EQ(before, action.actions.children);
    EXPECT_EQ(uid, action.uid);
  }

  // Edits the action through its Edit, with the script run inside the dialog.
  bool Edit(std::function<void(AccumulateDialog&)> script) {
    // Queued before Edit because the dialog is shown during the Edit call; the script runs while
    // the dialog is open and must close it by pressing OK or Cancel.
    ThenDrive<AccumulateDialog>(answers, std::move(script));
    // The result is true after OK and false after Cancel, as the tests check.
    return action.Edit(frame, context);
  }

  DialogAnswerer answers;
  // Records the message boxes, which is how the validation errors are read back.
  MessageBoxRecorder boxes;
  wxFrame* frame = nullptr;
  Accumulate action;
  Children before;
  std::wstring uid;
  // Passed to Edit; the first test shows its flags reaching the dialog's actions box.
  EditContext context;
};

TEST_F(AccumulateDialogTest, ShowsTheTriggersWithUncheckedOnesGreyedOutAndCancelChangesNothing) {
  // Set so the test can see the flag arrive in the children's edit context.
  context.lockName = true;
  const bool confirmed = Edit([&](AccumulateDialog& dialog) {
    EXPECT_EQ(L"Accumulate", dialog.GetTitle());
    EXPECT_EQ(AccumulateDialog::ID_DIALOG, dialog.GetId());
    EXPECT_EQ(frame->GetScreenPosition() + wxPoint(25, 25), dialog.GetPosition());
    EXPECT_TRUE(dialog.timeoutCheck->GetValue());
    EXPECT_EQ(L"45", dialog.timeoutText->GetValue());
    EXPECT_TRUE(dialog.timeoutText->IsEnabled());
    EXPECT_FALSE(dialog.sizeCheck->GetValue());
    EXPECT_EQ(L"12", dialog.sizeText->GetValue());
    EXPECT_EQ(1, dialog.unitChoice->GetSelection());
    EXPECT_EQ(L"MB", dialog.unitChoice->GetString(1));
    EXPECT_FALSE(dialog.sizeText->IsEnabled());
    EXPECT_FALSE(dialog.unitChoice->IsEnabled());
    EXPECT_EQ(L"%%EOF", dialog.searchText->GetValue());
    EXPECT_EQ(L"Document Content", dialog.searchTypeChoice->GetStringSelection());
    EXPECT_FALSE(dialog.searchText->IsEnabled());
    EXPECT_FALSE(dialog.searchTypeChoice->IsEnabled());
    EXPECT_EQ(before, dialog.actionsBox->GetActions().children);
    EXPECT_TRUE(dialog.actionsBox->GetEditContext().lockName) << "the editing flags reach the children";
    // ASSERT so the label check below never reads through a null window.
    ASSERT_NE(nullptr, dialog.FindWindow(10053));
    EXPECT_EQ(L"&Help", dialog.FindWindow(10053)->GetLabel());

    // Each check box carries exactly its own trigger's controls.
    Click(dialog.sizeCheck, true);
    EXPECT_TRUE(dialog.sizeText->IsEnabled());
    EXPECT_TRUE(dialog.unitChoice->IsEnabled());
    EXPECT_FALSE(dialog.searchText->IsEnabled());
    Click(dialog.timeoutCheck, false);
    EXPECT_FALSE(dialog.timeoutText->IsEnabled());
    EXPECT_TRUE(dialog.sizeText->IsEnabled());
    Click(dialog.searchCheck, true);
    EXPECT_TRUE(dialog.searchText->IsEnabled());
    EXPECT_TRUE(dialog.searchTypeChoice->IsEnabled());
    // These changes touch only the dialog; after Cancel, ExpectUnchanged finds the action's text,
    // children and uid as SetUp made them.
    dialog.searchText->SetValue(L"changed");
    static_cast<ActionListCtrl*>(dialog.actionsBox->FindWindow(ActionsBox::ID_LIST))->SetSelection(0);
    Press(dialog.actionsBox, ActionsBox::ID_DELETE);
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(confirmed);
  ExpectUnchanged();
  // Zero unanswered scripts shows that the dialog really opened and was driven.
  EXPECT_EQ(0, answers.Unanswered());
}

TEST_F(AccumulateDialogTest, OkTakesBackEveryTriggerAndTheChildrenButNeverTheUid) {
  const bool confirmed = Edit([&](AccumulateDialog& dialog) {
    Click(dialog.timeoutCheck, false);
    // The timeout trigger is off, so this text passes the checks even though it is not a count.
    dialog.timeoutText->SetValue(L"abc");  // not tested while unchecked
    Click(dialog.sizeCheck, true);
    // A plus sign is allowed, as in IsValidCount, and the value is read as 20.
    dialog.sizeText->SetValue(L"+20");
    dialog.unitChoice->SetSelection(0);
    Click(dialog.searchCheck, true);
    dialog.searchText->SetValue(L"Invoice");
    dialog.searchTypeChoice->SetSelection(0);
    static_cast<ActionListCtrl*>(dialog.actionsBox->FindWindow(ActionsBox::ID_LIST))->SetSelection(0);
    Press(dialog.actionsBox, ActionsBox::ID_DELETE);
    Press(&dialog, wxID_OK);
    // Pressing OK ended the modal loop before the script returned.
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(action.timeoutTriggerEnabled);
  // "abc" has no leading digits, so the unchecked timeout is stored as 0.
  EXPECT_EQ(0, action.timeoutSeconds) << "an unchecked trigger's text is read as its leading number";
  EXPECT_TRUE(action.fileSizeTriggerEnabled);
  EXPECT_EQ(20, action.fileSize);
  EXPECT_EQ(0, action.fileSizeUnit);
  EXPECT_TRUE(action.searchTriggerEnabled);
  EXPECT_EQ(L"Invoice", action.searchTriggerText);
  EXPECT_EQ(0, action.searchType);
  // Row 0, child A, was deleted, leaving B alone.
  EXPECT_EQ(Children{before[1]}, action.actions.children);
  EXPECT_EQ(uid, action.uid);
}

// The steps run on one open dialog, so each builds on the state the last one left. Step one
// removes every child, but that missing action is reported only in the last step, once every
// earlier check passes.
TEST_F(AccumulateDialogTest, OkIsRefusedWithTheFirstProblemAndTheDialogStaysOpen) {
  struct Step {
    std::function<void(AccumulateDialog&)> change;
    std::wstring message;
  };
  const auto removeChildren = [](AccumulateDialog& dialog) {
    auto* list = static_cast<ActionListCtrl*>(dialog.actionsBox->FindWindow(ActionsBox::ID_LIST));
    // The selection is set again before each delete so that row 0 is the one removed, until the
    // list is empty.
    while (!dialog.actionsBox->GetActions().children.empty()) {
      list->SetSelection(0);
      Press(dialog.actionsBox, ActionsBox::ID_DELETE);
    }
  };
  // Each step makes one more thing wrong or right, and OK reports the first that is wrong.
  const std::vector<Step> steps = {
      {[&](AccumulateDialog& d) {
         // With timeout off and the other two still off from SetUp, no trigger is on.
         Click(d.timeoutCheck, false);
         removeChildren(d);
       },
       L"At least one trigger must be enabled."},
      {[&](AccumulateDialog& d) {
         Click(d.timeoutCheck, true);
         d.timeoutText->SetValue(L"0");
       },
       L"The timeout value must be a number larger than 0."},
      {[&](AccumulateDialog& d) { d.timeoutText->SetValue(L"12a"); },
       L"The timeout value must be a number larger than 0."},
      {[&](AccumulateDialog& d) { d.timeoutText->SetValue(L""); },
       L"The timeout value must be a number larger than 0."},
      {[&](AccumulateDialog& d) {
         d.timeoutText->SetValue(L"30");
         Click(d.sizeCheck, true);
         // Timeout "30" now passes, so the negative size is the first problem.
         d.sizeText->SetValue(L"-1");
       },
       L"The file size value must be a number larger than 0."},
      {[&](AccumulateDialog& d) {
         // Size is off again, so its "-1" is no longer checked.
         Click(d.sizeCheck, false);
         Click(d.searchCheck, true);
         d.searchText->SetValue(L"");
       },
       L"The trigger text must be at least one character long."},
      {[&](AccumulateDialog& d) { d.searchText->SetValue(L"x"); }, L"You must add at least one action."},
  };
  const bool confirmed = Edit([&](AccumulateDialog& dialog) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      steps[i].change(dialog);
      Press(&dialog, wxID_OK);
      // ASSERT leaves the script at once if OK showed no box or more than one, so boxes[i] is
      // never read past the end.
      ASSERT_EQ(i + 1, boxes.boxes.size());
      EXPECT_EQ(steps[i].message, boxes.boxes[i].text) << i;
      EXPECT_EQ(L"Validation error", boxes.boxes[i].caption);
      EXPECT_EQ(platform::MB_OK, boxes.boxes[i].type);
      // A refused OK leaves the modal loop running.
      EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    }
    // Cancel after the refusals must still leave the action as it was.
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(confirmed);
  ExpectUnchanged();
}

// Stored values past the ends of the choices are shown as a listed entry, and OK writes that
// entry's index back. Unit 7 shows "Pages" and is saved as 0; search type 3 shows "Document
// Content" and is saved as 1.
TEST_F(AccumulateDialogTest, UnitsAndSearchKindsOutsideTheChoicesShowAsWhatTheyDo) {
  action.fileSizeUnit = 7;
  action.searchType = 3;
  const bool confirmed = Edit([&](AccumulateDialog& dialog) {
    EXPECT_EQ(L"Pages", dialog.unitChoice->GetStringSelection());
    EXPECT_EQ(L"Document Content", dialog.searchTypeChoice->GetStringSelection());
    Press(&dialog, wxID_OK);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(0, action.fileSizeUnit);
  EXPECT_EQ(1, action.searchType);
}

}  // namespace
