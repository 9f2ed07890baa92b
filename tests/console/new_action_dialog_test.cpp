/*
 * Tests the dialog that offers one prototype per kind of action for the user to add. The
 * controller fills the catalogue, and the list control inside the dialog shows it. A double-click
 * on a row either ends the dialog with OK or, for a kind that has no editor, shows a message box
 * giving the reason. Each test builds its controller on the fresh frame from SetUp. The fixture's
 * DialogAnswerer answers message boxes and modal dialogs with what the test queued before the step
 * that opens them.
 */
#include "console/actions/new_action_dialog_controller.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "console/actions/action_list_ctrl.h"
#include "dialog_answerer.h"
#include "engine/actions/actionlist.h"
#include "test_actions.h"

namespace {

class NewActionDialogTest : public ::testing::Test {
 protected:
  // Destroy, rather than delete, is how the toolkit wants a top-level window removed.
  void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, L"test"); }
  void TearDown() override { frame->Destroy(); }

  // Selects the row first, as a real double-click would, and then sends the list's double-click
  // command carrying the row number. The command goes through the list's own handler, so the
  // dialog reacts before this returns.
  static void DoubleClick(NewActionDialog& dialog, int row) {
    dialog.list->SetSelection(row);
    wxCommandEvent click(wxEVT_LISTBOX_DCLICK, NewActionDialog::ID_LIST);
    click.SetEventObject(dialog.list);
    click.SetInt(row);
    dialog.list->GetEventHandler()->ProcessEvent(click);
  }

  DialogAnswerer answers;
  wxFrame* frame = nullptr;
};

// The order fixes which row holds which kind. Row 4 is "Action Group", and the other tests rely on
// that.
TEST_F(NewActionDialogTest, OffersElevenKindsInOrderWithTheFirstSelected) {
  NewActionDialogController chooser(frame);
  std::vector<std::wstring> names;
  for (const auto& prototype : chooser.GetActions().children) names.push_back(prototype->GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Reprint", L"Write File", L"Load Balancing", L"Failover",
                                              L"Action Group", L"Run Program", L"Script", L"Send Mail", L"Accumulate",
                                              L"Run As User", L"Log Message"}));
  EXPECT_EQ(chooser.GetActions().At(9)->GetHelpText(), L"Run actions under a different user account");
  EXPECT_EQ(chooser.GetActions().At(10)->GetIcon(), L"logmessage");
  EXPECT_EQ(chooser.GetSelection(), 0);
  EXPECT_EQ(chooser.GetDialog().list->GetMinSize().y, 388);
  EXPECT_EQ(chooser.GetDialog().GetTitle(), L"New Action");
}

TEST_F(NewActionDialogTest, EveryNameAndHelpTextFitsItsColumnAndTheDialog) {
  NewActionDialogController chooser(frame);
  const ActionListCtrl* list = chooser.GetDialog().list;
  // Measures text as the list draws it in a row, so both checks below use the width the user sees.
  const auto width = [&](const wxString& text) { return RowTextWidth(*list, text); };
  for (const auto& prototype : chooser.GetActions().children) {
    SCOPED_TRACE(prototype->GetName());
    // A gap stays between the name and the help text.
    EXPECT_GE(list->GetNameColumnWidth(), width(prototype->GetName()) + 6);
    // The help text starts after the picture and the name column, and ends inside the list.
    EXPECT_LE(ActionListCtrl::kRowHeight + list->GetNameColumnWidth() + width(prototype->GetHelpText()),
              list->GetClientSize().x);
  }
  // The list may be at most 40 pixels wider than its widest row.
  EXPECT_LE(list->GetClientSize().x, list->GetWidestRowWidth() + 40) << "no wider than the texts need";
}

// Row 4 is selected first, so that resetting the selection to row 0 can be seen. A new pointer at
// row 4 with the count still 11 shows that the prototypes were made again.
TEST_F(NewActionDialogTest, RefillingMakesNewPrototypesAndSelectsTheFirstRow) {
  NewActionDialogController chooser(frame);
  const auto before = chooser.GetActions().At(4);
  chooser.GetDialog().list->SetSelection(4);
  chooser.FillCatalogue(true, false);
  EXPECT_EQ(chooser.GetActions().Count(), 11u);
  EXPECT_NE(chooser.GetActions().At(4), before);
  EXPECT_EQ(chooser.GetSelection(), 0);
}

// No ScopedEditor here, so "Action Group" has no editor. The double-click brings up exactly one
// box, and the queued wxID_OK answers it.
TEST_F(NewActionDialogTest, KindWithoutAnEditorIsRefusedWithTheReason) {
  NewActionDialogController chooser(frame);
  answers.ThenReturn(wxID_OK);
  DoubleClick(chooser.GetDialog(), 4);
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text,
            L"\"Action Group\" actions cannot be added yet: this version of Velloran has no editor for them.");
}

TEST_F(NewActionDialogTest, DoubleClickOnAKindThatCanBeAddedEndsWithOk) {
  // Gives the Action Group kind an editor while this object lives, so the double-click below is
  // accepted.
  ScopedEditor groups(ActionList().GetClassTag(), true);
  NewActionDialogController chooser(frame);
  // The answer runs once the dialog is shown modally. CallAfter puts the double-click on the
  // dialog's own event loop. Returning wxID_NONE leaves the dialog running, so it is the
  // double-click that ends it.
  answers.Then([&](wxDialog*) {
    wxTheApp->CallAfter([&] { DoubleClick(chooser.GetDialog(), 4); });
    return static_cast<int>(wxID_NONE);  // let the dialog run; the double-click ends it
  });
  EXPECT_EQ(chooser.ShowModal(), wxID_OK);
  EXPECT_EQ(chooser.GetSelection(), 4);
}

}  // namespace
