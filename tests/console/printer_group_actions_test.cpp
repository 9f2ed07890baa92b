// A load-balancing group with two children added to a printer's actions in the Edit Printer
// wizard, through the console's own editors, and saved with the printer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/actions/action_list_ctrl.h"
#include "console/actions/new_action_dialog.h"
#include "console/groups/action_list_dialog.h"
#include "console/groups/load_balance_dialog.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "group_dialog_driver.h"
#include "tests/engine/printer_changes_fixture.h"
#include "wizard_driver.h"

namespace {

using namespace wizard_driver;

constexpr int kLoadBalancingRow = 2;
constexpr int kActionGroupRow = 4;

class PrinterGroupActionsTest : public PrinterChangesTest {
 protected:
  // The controller is made in the initializer list, before the body adds printer A, so A is not
  // among the printers it first reads. RefreshPrinters with A's name brings A in and, as the
  // printer list test checks for a new printer, selects it, which is what the Edit Printer command
  // later acts on.
  PrinterGroupActionsTest() : controller(std::make_unique<MainFrameController>()) {
    AddVirtualPrinter(L"A", Actions());
    controller->RefreshPrinters(L"A");
  }
  // The controller is reset first, so the windows it destroys are still waiting when ProcessIdle
  // runs and are destroyed before the fixture's other members go.
  ~PrinterGroupActionsTest() override {
    controller.reset();
    wxTheApp->ProcessIdle();
  }

  // The answer picks a row in the New Action catalogue and accepts it. It must be set up before
  // the press that opens the catalogue.
  void ThenChoose(int catalogueRow) {
    answers.Then([catalogueRow](wxDialog* dialog) {
      static_cast<NewActionDialog*>(dialog)->list->SetSelection(catalogueRow);
      return static_cast<int>(wxID_OK);
    });
  }

  // Adds an action group of that name to the box from the catalogue.
  void AddActionGroup(ActionsBox* box, const wchar_t* name) {
    // The two answers go in before the press that opens both dialogs: first the catalogue pick,
    // then the name for the group editor that the pick opens.
    ThenChoose(kActionGroupRow);
    answers.Then([name](wxDialog* dialog) {
      static_cast<ActionListDialog*>(dialog)->name = name;
      return static_cast<int>(wxID_OK);
    });
    Press(box, ActionsBox::ID_ADD);
  }

  ScopedGroupEditors editors;
  DialogAnswerer answers;
  std::unique_ptr<MainFrameController> controller;
};

// The wizard's answer is set up before the Edit Printer command, because ProcessEvent runs the
// whole wizard before it returns.
TEST_F(PrinterGroupActionsTest, ALoadBalancingGroupWithTwoChildrenJoinsThePrintersActions) {
  ThenDriveWizard(answers, [&](CreatePrinterWizard* wizard) {
    // Two Next presses bring the wizard to its actions page.
    Next(wizard);
    Next(wizard);
    ThenChoose(kLoadBalancingRow);
    ThenDrive<LoadBalanceDialog>(answers, [&](LoadBalanceDialog& dialog) {
      EXPECT_EQ(dialog.GetPosition(), wizard->GetPosition() + wxPoint(25, 25));
      AddActionGroup(dialog.actionsBox, L"first");
      AddActionGroup(dialog.actionsBox, L"second");
      Press(&dialog, wxID_OK);
    });
    Press(wizard->actionsPage->actions, ActionsBox::ID_ADD);
    Next(wizard);
  });
  wxCommandEvent edit(wxEVT_MENU, console_ids::MenuEditPrinter);
  controller->GetFrame()->GetEventHandler()->ProcessEvent(edit);

  // The record is read back as saved, so this shows what finishing the wizard stored, not what its
  // controls hold.
  const auto record = Record(L"A");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->list.actions.Count(), 1u);
  const auto* group = dynamic_cast<LoadBalancing*>(record->list.actions.At(0).get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Labels(group->actions), (std::vector<std::wstring>{L"first", L"second"}));
  // The group's description joins its children's labels with a comma and a space.
  EXPECT_EQ(group->GetDescription(), L"first, second");
  // Zero means every answer set up above was used, so each expected dialog did open.
  EXPECT_EQ(answers.Unanswered(), 0);
}

}  // namespace
