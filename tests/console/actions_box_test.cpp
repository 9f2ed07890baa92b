/*
 * Drives an ActionsBox inside a frame by sending its button and double-click events directly. The
 * tests check that the box edits its own Actions list, keeps the ActionListCtrl showing that list
 * in the same order, and hands each added or edited action to the editor registered for its class
 * tag. The DialogAnswerer answers the New Action dialog. ScopedEditor registers a recording editor
 * whose result decides whether an added action is kept.
 */
#include "console/actions/actions_box.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "base/exception.h"
#include "engine/actions/unknown_action.h"
#include "pump_until.h"

#include "console/actions/action_list_ctrl.h"
#include "console/actions/new_action_dialog.h"
#include "dialog_answerer.h"
#include "engine/actions/actionlist.h"
#include "test_actions.h"

namespace {

class ActionsBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, L"test");
    box = new ActionsBox(frame, ActionsBox::ID_BOX);
    list = dynamic_cast<ActionListCtrl*>(box->FindWindow(ActionsBox::ID_LIST));
    // ASSERT so no test runs against a missing list control.
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override { frame->Destroy(); }

  // Command events travel from the button up to the box, so processing on the button's own handler
  // takes the same path as a click.
  void Press(int buttonId) {
    wxWindow* button = box->FindWindow(buttonId);
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }

  void DoubleClickRow(int row) {
    // The selection is set as a real double click would leave it, and the row is also put in the
    // event.
    list->SetSelection(row);
    wxCommandEvent click(wxEVT_LISTBOX_DCLICK, ActionsBox::ID_LIST);
    click.SetEventObject(list);
    click.SetInt(row);
    list->GetEventHandler()->ProcessEvent(click);
  }

  // Answers the New Action dialog with the catalogue's row.
  void ChooseFromCatalogue(int row) {
    answers.Then([row](wxDialog* dialog) {
      static_cast<NewActionDialog*>(dialog)->list->SetSelection(row);
      // Returns OK with the chosen catalogue row selected.
      return static_cast<int>(wxID_OK);
    });
  }

  // The box and its control hold the same actions in the same order.
  void ExpectControlShowsTheBoxList() {
    // Checks for the same shared pointers in the same order, and one row per action.
    EXPECT_EQ(list->GetActions().children, box->GetActions().children);
    EXPECT_EQ(list->GetItemCount(), box->GetActions().Count());
  }

  // The catalogue row that the first test shows gives an "Action Group".
  static constexpr int kActionGroupRow = 4;

  DialogAnswerer answers;
  wxFrame* frame = nullptr;
  ActionsBox* box = nullptr;
  ActionListCtrl* list = nullptr;
};

TEST_F(ActionsBoxTest, AddAppendsTheEditedPrototypeAndSelectsIt) {
  // The recording editor accepts, so the added action is kept.
  ScopedEditor groups(ActionList().GetClassTag(), true);
  EditContext context;
  context.isPdfDriver = true;
  box->SetEditContext(context);
  Actions start;
  start.Add(TestAction(L"first"));
  box->SetActions(start);

  ChooseFromCatalogue(kActionGroupRow);
  Press(ActionsBox::ID_ADD);

  ASSERT_EQ(box->GetActions().Count(), 2u);
  const auto added = box->GetActions().At(1);
  EXPECT_EQ(added->GetName(), L"Action Group");
  EXPECT_EQ(list->GetSelection(), 1);
  ASSERT_EQ(groups.editor->calls.size(), 1u);
  // The editor gets the new action object itself, the box as parent and the box's context.
  EXPECT_EQ(groups.editor->calls[0].action, added.get());
  EXPECT_EQ(groups.editor->calls[0].parent, box);
  EXPECT_TRUE(groups.editor->calls[0].context.isPdfDriver);
  ExpectControlShowsTheBoxList();
  // The owner's list changes only when it copies the box's list back.
  EXPECT_EQ(start.Count(), 1u);
}

TEST_F(ActionsBoxTest, NothingIsAddedWhenTheChoiceOrTheEditorIsCancelled) {
  ScopedEditor groups(ActionList().GetClassTag(), false);
  // Cancel at the catalogue means the editor is never called.
  answers.ThenReturn(wxID_CANCEL);
  Press(ActionsBox::ID_ADD);
  EXPECT_TRUE(groups.editor->calls.empty());

  // This time the editor is called but answers false, so nothing is added.
  ChooseFromCatalogue(kActionGroupRow);
  Press(ActionsBox::ID_ADD);
  EXPECT_EQ(groups.editor->calls.size(), 1u);
  EXPECT_EQ(box->GetActions().Count(), 0u);
  EXPECT_EQ(answers.Unanswered(), 0);
}

TEST_F(ActionsBoxTest, ButtonsEditTheSelectedRowAndKeepTheControlInStep) {
  ScopedEditor tests(NamedTestAction(L"").GetClassTag(), true);
  Actions start;
  for (const wchar_t* name : {L"A", L"B", L"C"}) start.Add(TestAction(name));
  box->SetActions(start);

  // The list starts as A, B, C; double-clicking row 1 edits B and selects it.
  DoubleClickRow(1);
  ASSERT_EQ(tests.editor->calls.size(), 1u);
  EXPECT_EQ(tests.editor->calls[0].action, start.At(1).get());
  EXPECT_EQ(list->GetSelection(), 1);

  // Up gives B, A, C with row 0 selected. Down twice gives A, C, B with row 2. Delete then leaves
  // A, C with row 1, so Edit edits C.
  Press(ActionsBox::ID_UP);
  EXPECT_EQ(box->GetActions().At(0), start.At(1));
  EXPECT_EQ(list->GetSelection(), 0);
  ExpectControlShowsTheBoxList();

  Press(ActionsBox::ID_DOWN);
  Press(ActionsBox::ID_DOWN);
  EXPECT_EQ(box->GetActions().At(2), start.At(1));
  EXPECT_EQ(list->GetSelection(), 2);

  Press(ActionsBox::ID_DELETE);
  EXPECT_EQ(box->GetActions().Count(), 2u);
  EXPECT_EQ(list->GetSelection(), 1);
  ExpectControlShowsTheBoxList();

  Press(ActionsBox::ID_EDIT);
  EXPECT_EQ(tests.editor->calls.back().action, start.At(2).get());
}

TEST_F(ActionsBoxTest, AnActionOfAnUnknownKindShowsItsNameAndWhyAndItsEditSaysWhyNot) {
  auto unknown = std::make_shared<UnknownAction>();
  unknown->element.name = "HoloPrint";
  Actions start;
  start.Add(unknown);
  start.Add(TestAction(L"after"));
  box->SetActions(start);
  // At the size its dialogs give it.
  frame->SetClientSize(box->GetBestSize());
  frame->Show();
  // Layout happens through events, so the loop waits until the list has a width.
  ASSERT_TRUE(PumpUntil([this] { return list->GetClientSize().x > 0; }));

  // The row shows the element's name and, whole, the reason it cannot be used.
  const auto width = [&](const wxString& text) { return RowTextWidth(*list, text); };
  EXPECT_EQ(unknown->GetName(), L"HoloPrint");
  // The name column fits the name with 6 pixels to spare.
  EXPECT_GE(list->GetNameColumnWidth(), width(L"HoloPrint") + 6);
  // Row height, name column and the whole description fit in the client width, so the reason is
  // not cut off.
  EXPECT_LE(ActionListCtrl::kRowHeight + list->GetNameColumnWidth() + width(unknown->GetDescription()),
            list->GetClientSize().x);

  // Edit fails with the reason, which the console's event loop shows; the list is unchanged.
  list->SetSelection(0);
  std::wstring refusal;
  try {
    // The exception passes out of ProcessEvent, as it would to the event loop.
    Press(ActionsBox::ID_EDIT);
  } catch (const Exception& error) {
    refusal = error.GetMessage();
  }
  // rfind at position 0 returning 0 means the message starts with this text.
  EXPECT_EQ(refusal.rfind(L"The HoloPrint action cannot be edited: this version of Velloran does not know", 0), 0u)
      << wxString(refusal);
  ExpectControlShowsTheBoxList();
  // The unknown action stays at row 0, still the same object.
  EXPECT_EQ(box->GetActions().At(0), start.At(0));
}

}  // namespace
