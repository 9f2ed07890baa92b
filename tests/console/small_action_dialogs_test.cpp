// The log-message dialog opened through the action's own Edit, and the expression dialog
// opened by an action list's Conditional button, which puts a row under the real Conditional
// action and takes it off again.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>

#include "console/accumulate/accumulate_editor.h"
#include "console/actions/action_catalogue.h"
#include "console/actions/action_list_ctrl.h"
#include "console/actions/actions_box.h"
#include "console/small_actions/expression_dialog.h"
#include "console/small_actions/log_message_dialog.h"
#include "console/small_actions/log_message_editor.h"
#include "engine/accumulate/accumulate.h"
#include "engine/actions/conditional.h"
#include "engine/actions/log_message.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// Each test gets a new owner frame, the parent handed to Edit and to the actions box, and the
// log-message editor installed, so that LogMessage::Edit opens LogMessageDialog.
class SmallActionDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLogMessageEditor();
    frame = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(100, 200), wxSize(800, 600));
  }
  void TearDown() override {
    frame->Destroy();
    // Installing null for the LogMessage tag takes back the editor SetUp installed, so no editor
    // outlives the test.
    InstallActionEditor(LogMessage().GetClassTag(), nullptr);
  }

  // The dialog's OK is its default button, and its Help button has the id 10000 (which the log
  // message dialog itself has too).
  static void ExpectButtons(wxDialog& dialog) {
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ(ok, dialog.GetDefaultItem());
    wxWindow* help = dialog.FindWindowByLabel(L"&Help");
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(10000, help->GetId());
  }

  // Replies queued through ThenDrive and ThenReturn are used by the dialogs and message boxes as
  // they come up; Boxes() keeps each message box shown and Unanswered() counts replies left over.
  DialogAnswerer answers;
  wxFrame* frame = nullptr;
};

TEST_F(SmallActionDialogsTest, LogMessageTakesBackTheMessageAndErrorFlagOnlyOnOk) {
  // Cancel runs first, then OK, each on a new action; both runs change both fields, so only the
  // button decides whether the changes reach the action.
  for (const int button : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
    LogMessage action;
    action.message = L"Job ?ID? from ?UN?";
    action.logError = true;
    // The driver is queued before Edit because Edit shows the dialog modally and the driver runs
    // while it is open.
    ThenDrive<LogMessageDialog>(answers, [&](LogMessageDialog& dialog) {
      EXPECT_EQ(L"Log Message", dialog.GetTitle());
      EXPECT_EQ(10000, dialog.GetId());
      EXPECT_EQ(L"Job ?ID? from ?UN?", dialog.messageText->GetValue());
      EXPECT_TRUE(dialog.errorCheck->GetValue());
      EXPECT_EQ(L"Error", dialog.errorCheck->GetLabel());
      ExpectButtons(dialog);
      dialog.messageText->SetValue(L"Printed ?DN?");
      dialog.errorCheck->SetValue(false);
      Press(&dialog, button);
    });
    const bool confirmed = action.Edit(frame, EditContext());
    EXPECT_EQ(button == wxID_OK, confirmed);
    // For Cancel the message stays L"Job ?ID? from ?UN?" and logError stays true; for OK they
    // become L"Printed ?DN?" and false, so in both runs logError equals !confirmed.
    EXPECT_EQ(confirmed ? L"Printed ?DN?" : L"Job ?ID? from ?UN?", action.message);
    EXPECT_EQ(!confirmed, action.logError);
  }

  // A message whose template cannot be read is refused with the template parser's reason.
  LogMessage action;
  ThenDrive<LogMessageDialog>(answers, [&](LogMessageDialog& dialog) {
    // The question mark closing DN is left out, which the parser reports as an unterminated
    // variable.
    dialog.messageText->SetValue(L"Printed ?DN");
    // The refusal box comes up during the press, so its answer is queued first; Cancel then closes
    // the dialog and Edit returns false.
    answers.ThenReturn(wxID_OK);
    Press(&dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    Press(&dialog, wxID_CANCEL);
  });
  EXPECT_FALSE(action.Edit(frame, EditContext()));
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"The template in the field Message cannot be read:\nVariable not terminated");
  EXPECT_EQ(0, answers.Unanswered());
}

TEST_F(SmallActionDialogsTest, TheConditionalButtonWrapsARowEditsItsConditionAndUnwrapsItWhenCleared) {
  auto* box = new ActionsBox(frame, ActionsBox::ID_BOX);
  auto* list = static_cast<ActionListCtrl*>(box->FindWindow(ActionsBox::ID_LIST));
  const auto message = std::make_shared<LogMessage>();
  Actions start;
  start.Add(message);
  box->SetActions(start);
  // The Conditional button acts on the selected row, so row 0 is selected before any press.
  list->SetSelection(0);

  // shown is the text the dialog must open with, typed replaces it and button closes the dialog;
  // the driver is queued before the press that opens it.
  const auto answer = [&](const std::wstring& shown, const std::wstring& typed, int button) {
    ThenDrive<ExpressionDialog>(answers, [=](ExpressionDialog& dialog) {
      EXPECT_EQ(L"Conditional", dialog.GetTitle());
      EXPECT_EQ(ExpressionDialog::ID_DIALOG, dialog.GetId());
      EXPECT_EQ(shown, dialog.expressionText->GetValue());
      ExpectButtons(dialog);
      dialog.expressionText->SetValue(typed);
      Press(&dialog, button);
    });
    Press(box, ActionsBox::ID_CONDITIONAL);
  };

  answer(L"", L"?TP? > 2", wxID_CANCEL);
  EXPECT_EQ(message, box->GetActions().At(0)) << "a cancelled condition leaves the action plain";

  // After OK the row holds a Conditional wrapping the same LogMessage object, named after it,
  // whose description adds a line "   If " plus the expression.
  answer(L"", L"?TP? > 2", wxID_OK);
  const auto conditional = std::dynamic_pointer_cast<Conditional>(box->GetActions().At(0));
  ASSERT_NE(nullptr, conditional);
  EXPECT_EQ(message, conditional->GetAction());
  EXPECT_EQ(L"Log Message", conditional->GetName());
  EXPECT_EQ(message->GetDescription() + L"\n   If ?TP? > 2", conditional->GetDescription());
  // The list shows the same children as the box and keeps its selection on the wrapped row.
  EXPECT_EQ(box->GetActions().children, list->GetActions().children);
  EXPECT_EQ(0, list->GetSelection());

  // A second press on a wrapped row opens the dialog with its current expression and changes that
  // Conditional in place instead of wrapping it again.
  answer(L"?TP? > 2", L"?TP? > 5", wxID_OK);
  EXPECT_EQ(conditional, box->GetActions().At(0));
  EXPECT_EQ(L"?TP? > 5", conditional->GetExpression());

  answer(L"?TP? > 5", L"", wxID_OK);
  EXPECT_EQ(message, box->GetActions().At(0)) << "an emptied condition is taken away";
  EXPECT_EQ(0, answers.Unanswered());
}

TEST_F(SmallActionDialogsTest, AccumulateAndLogMessageCanBeAddedFromTheCatalogue) {
  // The Accumulate editor is installed for this test only and taken back with null at its end.
  InstallAccumulateEditor();
  const Actions catalogue = BuildActionCatalogue();
  // The catalogue holds 11 prototypes, Accumulate at index 8 and LogMessage at index 10, and both
  // get an empty reason from WhyActionCannotBeAdded.
  ASSERT_EQ(11u, catalogue.Count());
  const auto accumulate = std::dynamic_pointer_cast<Accumulate>(catalogue.At(8));
  ASSERT_NE(nullptr, accumulate);
  EXPECT_EQ(L"Hold documents and wait for a trigger", accumulate->GetHelpText());
  EXPECT_EQ(L"", WhyActionCannotBeAdded(*accumulate));
  const auto message = std::dynamic_pointer_cast<LogMessage>(catalogue.At(10));
  ASSERT_NE(nullptr, message);
  EXPECT_EQ(L"", WhyActionCannotBeAdded(*message));
  for (const auto& prototype : catalogue.children) {
    EXPECT_EQ(nullptr, std::dynamic_pointer_cast<Conditional>(prototype)) << "a condition is added by its button";
  }
  // Shared pointers compare by identity, so two builds must hand out different objects at the same
  // index.
  EXPECT_NE(BuildActionCatalogue().At(8), catalogue.At(8)) << "every catalogue has new prototypes";
  InstallActionEditor(Accumulate().GetClassTag(), nullptr);
}

}  // namespace
