// The New, Edit and Delete printer commands of the main window, end to end on a machine of the
// test's own: the wizard driven as a user would, the spooler, the configuration and the list.
#include "console/commands/printer_commands.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>

#include <memory>
#include <vector>

#include "console/actions/action_list_ctrl.h"
#include "console/actions/new_action_dialog.h"
#include "console/app/message_wrapping.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "engine/changes/printer_name.h"
#include "engine/printing/printers.h"
#include "test_actions.h"
#include "tests/engine/printer_changes_fixture.h"
#include "wizard_driver.h"

namespace {

using namespace wizard_driver;

// The "Action Group" row of the New Action catalogue, in the order the catalogue test checks.
constexpr int kActionGroupRow = 4;

// Runs the main window's printer commands on the machine state kept by PrinterChangesTest. An
// editor is registered for action groups so the wizard can add them. The main frame controller is
// built last, because members start in declaration order.
class PrinterCommandsTest : public PrinterChangesTest {
 protected:
  PrinterCommandsTest()
      : groups(ActionList().GetClassTag(), true), controller(std::make_unique<MainFrameController>()) {
    // At each pause seen by the base fixture's sleep hook, also records what the progress dialog
    // shows, so a test can check how it looked at the end.
    onSleep_ = [this](std::size_t) { RecordProgressShown(); };
  }
  // Drops the controller ahead of the other members. ProcessIdle then lets the toolkit finish
  // destroying its windows before the editor and the base fixture go.
  ~PrinterCommandsTest() override {
    controller.reset();
    wxTheApp->ProcessIdle();
  }

  QueuesListCtrl* List() const { return controller->GetFrame()->GetPrinterList(); }

  // Sends a menu command with the id straight to the frame's handler. This is the path a menu
  // item, a tool button or a popup entry takes, and the command is handled before this returns.
  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    controller->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  // Adds an action group from the catalogue on the wizard's actions page.
  void AddActionGroup(CreatePrinterWizard* wizard) {
    // Queued answer for the New Action dialog: it picks the Action Group row and confirms. The
    // cast holds only because the next dialog opened after ID_ADD is that one.
    answers.Then([](wxDialog* dialog) {
      static_cast<NewActionDialog*>(dialog)->list->SetSelection(kActionGroupRow);
      return static_cast<int>(wxID_OK);
    });
    Press(wizard->actionsPage->actions, ActionsBox::ID_ADD);
  }

  // What the progress dialog shows at a pause: its message and whether its bar is full.
  struct ProgressShown {
    wxString message;
    bool barFull;
  };
  // Records one entry for each progress dialog among the top-level windows, and none when no
  // progress dialog is open. The bar counts as full when its gauge value equals its range.
  void RecordProgressShown() {
    for (wxWindow* window : wxTopLevelWindows) {
      const auto* progress = dynamic_cast<wxGenericProgressDialog*>(window);
      if (progress == nullptr) continue;
      bool full = false;
      for (const wxWindow* child : progress->GetChildren()) {
        if (const auto* bar = dynamic_cast<const wxGauge*>(child)) full = bar->GetValue() == bar->GetRange();
      }
      progressAtPauses.push_back({progress->GetMessage(), full});
    }
  }
  // The last pause has to show the final message with a full bar, so the dialog reached its end
  // before it closed.
  void ExpectAFullBarAtTheEnd(const wxString& lastMessage) const {
    ASSERT_FALSE(progressAtPauses.empty());
    EXPECT_EQ(progressAtPauses.back().message, lastMessage);
    EXPECT_TRUE(progressAtPauses.back().barFull);
  }

  std::vector<ProgressShown> progressAtPauses;
  DialogAnswerer answers;
  // Declared before the controller, so the editor exists when the controller is built and outlives
  // it.
  ScopedEditor groups;
  std::unique_ptr<MainFrameController> controller;
};

TEST_F(PrinterCommandsTest, NewCreatesAVirtualPrinterWithItsActions) {
  // The steps are queued before the command opens the wizard: name the printer, pass two pages,
  // add two groups on the actions page, then finish.
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    TypeName(wizard, L"Sales");
    Next(wizard);
    Next(wizard);
    AddActionGroup(wizard);
    AddActionGroup(wizard);
    Next(wizard);
  });
  Command(console_ids::ToolNew);

  EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"Sales"});
  EXPECT_EQ(PrinterInfo(L"Sales").pPortName, PipePortName(L"Sales"));
  EXPECT_EQ(PrinterInfo(L"Sales").pDriverName, kDriver);
  EXPECT_EQ(Record(L"Sales")->list.actions.Count(), 2u);
  EXPECT_EQ(controller->GetSelectedPrinter(), L"Sales");
  EXPECT_EQ(sleeps_.back(), 1000u);
  ExpectAFullBarAtTheEnd(L"Complete");
  EXPECT_EQ(answers.Unanswered(), 0);
  EXPECT_TRUE(controller->GetFrame()->IsEnabled());
}

// The wizard is answered with Cancel. No recorded sleeps means no progress dialog ever ran.
TEST_F(PrinterCommandsTest, CancelledNewChangesNothing) {
  const MachineState before = State();
  answers.ThenReturn(wxID_CANCEL);
  Command(console_ids::MenuNewPrinter);
  ExpectSameState(before, State(), "after a cancelled New");
  EXPECT_TRUE(sleeps_.empty());
}

TEST_F(PrinterCommandsTest, FailedNewIsShownAndRolledBack) {
  // An unreadable configuration makes the save fail after the wizard has finished. The queued OK
  // answers the error box, and the machine must then match its state from before.
  WriteConfiguration("not a configuration");
  const MachineState before = State();
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    TypeName(wizard, L"Sales");
    Next(wizard);
    Next(wizard);
    Next(wizard);
  });
  answers.ThenReturn(wxID_OK);
  Command(console_ids::ToolNew);

  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Cannot read settings file (settings.cpp-62)");
  EXPECT_EQ(answers.Boxes()[0].caption, L"Message");
  ExpectSameState(before, State(), "after the failed New");
}

class ExistingPrinterTest : public PrinterCommandsTest {
 protected:
  // Printer A with two actions is added and then selected in the list through RefreshPrinters,
  // since Edit and Delete act on the selection.
  ExistingPrinterTest() {
    AddVirtualPrinter(L"A", TwoActions());
    controller->RefreshPrinters(L"A");
  }
};

TEST_F(ExistingPrinterTest, EditRenamesThePrinterAndChangesItsActions) {
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    EXPECT_EQ(wizard->GetTitle(), L"Edit Virtual Printer");
    TypeName(wizard, L"B");
    Next(wizard);
    Next(wizard);
    Press(wizard->actionsPage->actions, ActionsBox::ID_DELETE);  // no row selected: nothing
    // Selecting row 0 makes the second Delete remove the first action. The result expected below
    // is the second action kept, then the added group.
    static_cast<ActionListCtrl*>(wizard->actionsPage->actions->FindWindow(ActionsBox::ID_LIST))->SetSelection(0);
    Press(wizard->actionsPage->actions, ActionsBox::ID_DELETE);
    AddActionGroup(wizard);
    Next(wizard);
  });
  Command(console_ids::PopupEditPrinter);

  EXPECT_EQ(GetPrinters(false), std::vector<std::wstring>{L"B"});
  EXPECT_EQ(PrinterInfo(L"B").pPortName, PipePortName(L"B"));
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"B")});
  EXPECT_EQ(RecordNames(), std::vector<std::wstring>{L"B"});
  EXPECT_EQ(Labels(Record(L"B")->list.actions), (std::vector<std::wstring>{L"second", L"New Port"}));
  EXPECT_EQ(List()->GetItemText(0), L"B");
  ExpectAFullBarAtTheEnd(L"Edit complete");
  EXPECT_EQ(answers.Unanswered(), 0);
}

// Passing every page without typing anything must leave the spooler, the ports and the
// configuration exactly as they were.
TEST_F(ExistingPrinterTest, EditOfAnUnchangedPrinterKeepsItsDriverAndActions) {
  const MachineState before = State();
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    Next(wizard);
    Next(wizard);
    Next(wizard);
  });
  Command(console_ids::MenuEditPrinter);
  ExpectSameState(before, State(), "after an edit that changed nothing");
}

TEST_F(ExistingPrinterTest, ARenameInLetterCaseOnlyIsRefusedOnTheNamePageBeforeAnyChange) {
  const MachineState before = State();
  // "a" differs from "A" only in letter case. The queued OK answers the refusal box, and the
  // wizard stays on its name page.
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    TypeName(wizard, L"a");
    answers.ThenReturn(wxID_OK);
    Next(wizard);
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->namePage);
  });
  Command(console_ids::ToolEdit);

  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_NE(answers.Boxes()[0].text.find(L"only in letter case"), std::wstring::npos);
  EXPECT_TRUE(sleeps_.empty()) << "no progress dialog ran";
  ExpectSameState(before, State(), "after a refused case-only rename");
  EXPECT_EQ(List()->GetItemText(0), L"A");
}

TEST_F(ExistingPrinterTest, DeleteAsksThenRemovesPrinterPortAndRecord) {
  // The Delete key on the list asks first. Answering No keeps the printer. The box must carry
  // wxNO_DEFAULT, so that Return means No.
  answers.Then([](wxDialog* dialog) {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    EXPECT_TRUE(box != nullptr && (box->GetMessageDialogStyle() & wxNO_DEFAULT)) << "Return keeps the printer";
    return static_cast<int>(wxID_NO);
  });
  wxListEvent deleteKey(wxEVT_LIST_KEY_DOWN, console_ids::PrinterList);
  deleteKey.m_code = WXK_DELETE;
  controller->GetFrame()->GetEventHandler()->ProcessEvent(deleteKey);
  ASSERT_EQ(answers.Boxes().size(), 1u);
  EXPECT_EQ(answers.Boxes()[0].text, L"Are you sure you want to remove the printer \"A\" and all its actions?");
  EXPECT_EQ(answers.Boxes()[0].caption, L"Delete Printer");
  EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"A"});

  answers.ThenReturn(wxID_YES);
  Command(console_ids::ToolDelete);
  EXPECT_TRUE(GetPrinters(false).empty());
  EXPECT_TRUE(PortNames().empty());
  EXPECT_TRUE(RecordNames().empty());
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_EQ(controller->GetSelectedPrinter(), L"");
  ExpectAFullBarAtTheEnd(L"Deletion complete");
}

TEST_F(ExistingPrinterTest, EditWithNothingSelectedDoesNothing) {
  // Clearing the selection of the only row leaves nothing for Edit to act on, so no dialog and no
  // box may open.
  List()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  Command(console_ids::ToolEdit);
  EXPECT_EQ(answers.Unanswered(), 0);
  EXPECT_TRUE(answers.Boxes().empty());
}

TEST_F(PrinterCommandsTest, APrinterOfTheLongestNameIsDeletedAfterABoxThatWrapsTheName) {
  // "Accounts" has 8 characters, so the name is exactly kMaxPrinterNameLength long.
  const std::wstring name = L"Accounts" + std::wstring(kMaxPrinterNameLength - 8, L'X');
  AddVirtualPrinter(name, TwoActions());
  controller->RefreshPrinters(name);
  const MessageWrapping wrapping;
  answers.ThenReturn(wxID_YES);
  Command(console_ids::ToolDelete);

  ASSERT_EQ(answers.Boxes().size(), 1u);
  const wxString shown = answers.Boxes()[0].text;
  wxString plain = shown;
  // With the zero-width spaces removed, the text must be the plain sentence, so they are the only
  // thing added.
  plain.Replace(L"\u200B", L"");
  EXPECT_EQ(plain, L"Are you sure you want to remove the printer \"" + name + L"\" and all its actions?");
  // The toolkit breaks lines at spaces and at the invisible break chances only; no piece
  // between them may be wider than a box on a small screen.
  wxString pieces = shown;
  // Turning each zero-width space into a space makes wxSplit cut at every break chance as well as
  // at every space.
  pieces.Replace(L"\u200B", L" ");
  for (const wxString& piece : wxSplit(pieces, L' ', 0)) {
    EXPECT_LT(controller->GetFrame()->GetTextExtent(piece).x, 320) << piece;
  }
  EXPECT_TRUE(GetPrinters(false).empty());
  EXPECT_EQ(List()->GetItemCount(), 0);
}

}  // namespace
