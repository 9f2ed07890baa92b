// The dialogs of the grouping actions opened through the actions' own Edit: each shows its
// group, hands its children and the editing flags to its box, and changes the group only when
// it is confirmed with OK.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "console/actions/action_catalogue.h"
#include "console/actions/action_list_ctrl.h"
#include "console/actions/actions_box.h"
#include "console/groups/action_list_dialog.h"
#include "console/groups/failover_dialog.h"
#include "console/groups/load_balance_dialog.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "support/message_box_recorder.h"
#include "test_actions.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;
using Children = std::vector<std::shared_ptr<IActionObject>>;

// Gives each test an owner frame at a known place, the group editors, the dialog hook and a
// message-box recorder; isPdfDriver is set so a test can see the flag reach a box.
class GroupDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A frame at (100, 200) gives the dialogs a fixed owner to open beside or centre in.
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
    context.isPdfDriver = true;
  }
  void TearDown() override { frame->Destroy(); }

  // Two fresh actions A and B, so removing row 0 leaves only B.
  static Actions TwoChildren() {
    Actions children;
    children.Add(TestAction(L"A"));
    children.Add(TestAction(L"B"));
    return children;
  }

  // Selects a row in the box's list, which Delete and Edit then act on.
  static void SelectRow(ActionsBox* box, int row) {
    static_cast<ActionListCtrl*>(box->FindWindow(ActionsBox::ID_LIST))->SetSelection(row);
  }

  // What every group dialog shows of its children, then a change of them: the first is removed.
  void ExpectChildrenShownThenRemoveTheFirst(ActionsBox* box, const Children& children) const {
    // Compares shared pointers, so the box must hold the very same children, not copies.
    EXPECT_EQ(box->GetActions().children, children);
    EXPECT_TRUE(box->GetEditContext().isPdfDriver) << "the group's flags reach its children's editors";
    SelectRow(box, 0);
    Press(box, ActionsBox::ID_DELETE);
  }

  static void ExpectHelpButton(wxDialog& dialog) {
    // Each group dialog must hold a window with this id labelled &Help.
    wxWindow* help = dialog.FindWindow(10053);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetLabel(), L"&Help");
  }

  // Where dialogs that open beside their owner appear: 25 pixels right and down from the frame's
  // screen position.
  wxPoint BesideTheOwner() const { return frame->GetScreenPosition() + wxPoint(25, 25); }

  // Editors are installed before any Edit runs and removed when the fixture ends.
  ScopedGroupEditors editors;
  DialogAnswerer answers;
  MessageBoxRecorder recorder;
  wxFrame* frame = nullptr;
  EditContext context;
};

TEST_F(GroupDialogsTest, TheCatalogueOffersTheFourGroupsAsAddable) {
  // Only the four grouping kinds are checked; other catalogue entries are skipped.
  for (const auto& prototype : BuildActionCatalogue().children) {
    const std::wstring name = prototype->GetName();
    const bool group =
        name == L"Load Balancing" || name == L"Failover" || name == L"Action Group" || name == L"Run As User";
    if (group) {
      // An empty reason means the prototype may be added.
      EXPECT_EQ(WhyActionCannotBeAdded(*prototype), L"") << platform::WideToUtf8(name);
    }
  }
}

TEST_F(GroupDialogsTest, ActionGroupTakesBackNameAndChildrenOnlyOnOk) {
  // Cancel runs first, then OK, each on a fresh group, so both outcomes start from the same state.
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    ActionList group;
    group.SetLabel(L"Sales");
    group.enableLoadBalancing = true;
    group.actions = TwoChildren();
    // The child pointers before editing, to compare with after Edit.
    const Children before = group.actions.children;

    // Checks what the dialog shows, removes child A, renames the group, then presses this round's
    // button.
    ThenDrive<ActionListDialog>(answers, [&](ActionListDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Actions");
      EXPECT_EQ(dialog.GetPosition(), BesideTheOwner());
      EXPECT_EQ(dialog.nameText->GetValue(), L"Sales");
      EXPECT_TRUE(dialog.nameText->IsEnabled());
      EXPECT_EQ(dialog.nameText->GetToolTipText(), L"Each port name must be unique");
      ExpectHelpButton(dialog);
      ExpectChildrenShownThenRemoveTheFirst(dialog.actionsBox, before);
      dialog.nameText->SetValue(L"Accounts");
      Press(&dialog, button);
    });
    // Blocks in the modal loop; the result is true only for OK.
    const bool confirmed = group.Edit(frame, context);

    EXPECT_EQ(confirmed, button == wxID_OK);
    EXPECT_EQ(group.label, confirmed ? L"Accounts" : L"Sales");
    // On OK only B remains; on Cancel both pointers stay, even though the box deleted A.
    EXPECT_EQ(group.actions.children, confirmed ? Children{before[1]} : before);
    // The flag set before editing survives OK, since the dialog has no control for it.
    EXPECT_TRUE(group.enableLoadBalancing) << "no control changes it";
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(GroupDialogsTest, LoadBalancingTakesBackItsPrintersOnlyOnOkAndKeepsItsUid) {
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    LoadBalancing group;
    group.actions = TwoChildren();
    const Children before = group.actions.children;
    // Copied to check that OK does not give the group a new uid.
    const std::wstring uid = group.uid;

    ThenDrive<LoadBalanceDialog>(answers, [&](LoadBalanceDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Load Balancing");
      EXPECT_EQ(dialog.GetPosition(), BesideTheOwner());
      // The printers' box sits inside a parent whose label reads Printers.
      EXPECT_EQ(dialog.actionsBox->GetParent()->GetLabel(), L"Printers");
      ExpectHelpButton(dialog);
      ExpectChildrenShownThenRemoveTheFirst(dialog.actionsBox, before);
      Press(&dialog, button);
    });
    const bool confirmed = group.Edit(frame, context);

    EXPECT_EQ(confirmed, button == wxID_OK);
    EXPECT_EQ(group.actions.children, confirmed ? Children{before[1]} : before);
    EXPECT_EQ(group.uid, uid);
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(GroupDialogsTest, FailoverOpensCentredAndTakesBackDescriptionAndChildrenOnlyOnOk) {
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    FailOver group;
    group.label = L"Try A, then B";
    group.actions = TwoChildren();
    const Children before = group.actions.children;

    ThenDrive<FailoverDialog>(answers, [&](FailoverDialog& dialog) {
      EXPECT_EQ(dialog.GetTitle(), L"Failover");
      // Unlike the other two, this dialog opens centred: a rectangle of its own size centred in
      // the owner's screen rectangle.
      EXPECT_EQ(dialog.GetPosition(), wxRect(dialog.GetSize()).CentreIn(frame->GetScreenRect()).GetPosition());
      EXPECT_EQ(dialog.nameText->GetValue(), L"Try A, then B");
      EXPECT_EQ(dialog.nameText->GetToolTipText(), L"Description");
      EXPECT_EQ(dialog.nameBox->GetLabel(), L"Name");
      ExpectHelpButton(dialog);
      ExpectChildrenShownThenRemoveTheFirst(dialog.actionsBox, before);
      dialog.nameText->SetValue(L"Only B");
      Press(&dialog, button);
    });
    const bool confirmed = group.Edit(frame, context);

    EXPECT_EQ(confirmed, button == wxID_OK);
    EXPECT_EQ(group.label, confirmed ? L"Only B" : L"Try A, then B");
    EXPECT_EQ(group.actions.children, confirmed ? Children{before[1]} : before);
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

// Every job of a group with nothing to run would fail; OK tells why and the dialog stays open
// with the entries as they were, as the Accumulate dialog does with no trigger.
TEST_F(GroupDialogsTest, LoadBalancingAndFailoverRefuseOkWithNothingToRunOrNoName) {
  // Each reason is the text of the box the dialog shows when it refuses OK.
  const std::wstring noPrinter = L"At least one printer must be added to spread the jobs across.";
  const std::wstring noAction = L"At least one action must be added to try in turn.";
  const std::wstring noName = L"The name must be at least one character long.";
  // Clears the recorder so earlier refusals do not count, presses OK, and checks that the dialog
  // stayed modal with exactly one box of the given reason; the driver then cancels the still-open
  // dialog.
  const auto expectRefused = [&](wxDialog& dialog, const std::wstring& reason) {
    recorder.boxes.clear();
    Press(&dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, reason);
    EXPECT_EQ(recorder.boxes[0].caption, L"Validation error");
  };

  LoadBalancing balancing;
  // A load balancer with no children is refused with noPrinter.
  ThenDrive<LoadBalanceDialog>(answers, [&](LoadBalanceDialog& dialog) { expectRefused(dialog, noPrinter); });
  // False because the dialog ends with the driver's cancel.
  EXPECT_FALSE(balancing.Edit(frame, context));

  struct Case {
    const wchar_t* label;
    bool withChildren;
    std::wstring reason;
  };
  // Names that show nothing: blanks of every kind, invisible characters and blank fillers.
  for (const Case& c :
       {Case{L"Try in turn", false, noAction}, Case{L"", true, noName}, Case{L" \t", true, noName},
        Case{L"", false, noName}, Case{L"\u00A0", true, noName}, Case{L"\u3000", true, noName},
        Case{L"\u200B", true, noName}, Case{L"\uFEFF", true, noName}, Case{L"\u200E\u3164\u2800", true, noName}}) {
    // The label printed as UTF-8 so a failing case names itself.
    SCOPED_TRACE(platform::WideToUtf8(c.label));
    FailOver failover;
    failover.label = c.label;
    // With children only the name can be refused; the case with an empty label and no children
    // still gives noName, so the name is checked before the children.
    if (c.withChildren) failover.actions = TwoChildren();
    ThenDrive<FailoverDialog>(answers, [&](FailoverDialog& dialog) { expectRefused(dialog, c.reason); });
    EXPECT_FALSE(failover.Edit(frame, context));
    // Cancelled, so the label keeps its original value, invisible characters included.
    EXPECT_EQ(failover.label, c.label);
  }
  EXPECT_EQ(answers.Unanswered(), 0);
}

// A group named by blanks shows no label, and a job given to a group without actions ends with
// nothing done; the global Before and After lists, whose names are fixed, may be empty.
TEST_F(GroupDialogsTest, ActionGroupRefusesOkWithoutANameOrAnAction) {
  const std::wstring noAction = L"At least one action must be added to the group.";
  const std::wstring noName = L"The name must be at least one character long.";
  struct Case {
    const wchar_t* label;
    bool withChildren;
    std::wstring reason;
  };
  // Blanks, a no-break space with a direction mark, and a real name with no children each give one
  // refusal.
  for (const Case& c :
       {Case{L"   ", false, noName}, Case{L"\u00A0\u200E", true, noName}, Case{L"Sales", false, noAction}}) {
    SCOPED_TRACE(platform::WideToUtf8(c.label));
    ActionList group;
    group.SetLabel(c.label);
    if (c.withChildren) group.actions = TwoChildren();
    ThenDrive<ActionListDialog>(answers, [&](ActionListDialog& dialog) {
      recorder.boxes.clear();
      Press(&dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
      ASSERT_EQ(recorder.boxes.size(), 1u);
      EXPECT_EQ(recorder.boxes[0].text, c.reason);
      // Cancels explicitly, though the driver would cancel a dialog still open anyway.
      Press(&dialog, wxID_CANCEL);
    });
    // False in each case, since the dialog ends with Cancel.
    EXPECT_FALSE(group.Edit(frame, context));
  }

  // A copy of the context with lockName set: the name control is disabled and a list with no
  // children is accepted.
  EditContext fixed = context;
  fixed.lockName = true;
  ActionList before;
  before.SetLabel(L"Before Actions");
  ThenDrive<ActionListDialog>(answers, [&](ActionListDialog& dialog) {
    EXPECT_FALSE(dialog.nameText->IsEnabled());
    Press(&dialog, wxID_OK);
  });
  // The empty list with a locked name passes, so OK makes Edit return true.
  EXPECT_TRUE(before.Edit(frame, fixed));
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(GroupDialogsTest, AChildConfirmedInsideACancelledGroupKeepsItsChange) {
  // The child is itself a group, so editing it from the outer dialog opens a second
  // ActionListDialog.
  auto child = std::make_shared<ActionList>();
  child->SetLabel(L"old");
  child->actions.Add(TestAction(L"C"));
  ActionList group;
  group.actions.Add(child);
  group.actions.Add(TestAction(L"B"));
  const Children before = group.actions.children;

  // The inner script is queued from inside the outer one, so it answers the dialog that the outer
  // Edit button opens.
  ThenDrive<ActionListDialog>(answers, [&](ActionListDialog& outer) {
    ThenDrive<ActionListDialog>(answers, [&](ActionListDialog& inner) {
      // A nested dialog opens 25 pixels right and down from the outer dialog, not from the frame.
      EXPECT_EQ(inner.GetPosition(), outer.GetPosition() + wxPoint(25, 25)) << "a nested group opens beside its owner";
      inner.nameText->SetValue(L"new");
      Press(&inner, wxID_OK);
    });
    SelectRow(outer.actionsBox, 0);
    // Edit opens the inner dialog and returns after its OK; the child is then deleted from the
    // outer list and the outer dialog cancelled.
    Press(outer.actionsBox, ActionsBox::ID_EDIT);
    Press(outer.actionsBox, ActionsBox::ID_DELETE);
    Press(&outer, wxID_CANCEL);
  });

  // The outer Cancel leaves the group's list as it was, but the inner OK changed the shared child
  // object itself, so its new label stays.
  EXPECT_FALSE(group.Edit(frame, context));
  EXPECT_EQ(group.actions.children, before);
  EXPECT_EQ(child->label, L"new");
  EXPECT_EQ(answers.Unanswered(), 0);
}

}  // namespace
