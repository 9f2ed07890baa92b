// The work of the New, Edit and Delete printer commands against a machine of the test's own.
#include "engine/changes/printer_changes.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "engine/changes/step_transaction.h"
#include "engine/printing/printers.h"
#include "printer_changes_fixture.h"

namespace {

using PrinterChangesWorkTest = PrinterChangesTest;

// Creating a printer through a transaction and committing it leaves one virtual printer, one pipe
// port named after it and one stored record. The progress record must receive exactly these two
// updates, in this order.
TEST_F(PrinterChangesWorkTest, CreateMakesPrinterPipePortAndRecord) {
  StepTransaction transaction;
  ProgressRecord progress;
  CreateVirtualPrinter(transaction, {L"Sales", kDriver, TwoActions(), L""}, progress);
  transaction.Commit();

  // GetPrinters(true) lists only printers on pipe ports of ours, so finding "Sales" here shows
  // that the printer went onto its pipe port.
  EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"Sales"});
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"Sales")});
  // The record is found by printer name and keeps the action labels in the order that TwoActions
  // gave them.
  EXPECT_EQ(Labels(Record(L"Sales")->list.actions), (std::vector<std::wstring>{L"first", L"second"}));
  EXPECT_EQ(progress.updates, (std::vector<std::wstring>{L"10", L"33 Creating printer"}));
}

// Every test built on this fixture starts with one virtual printer "A" that holds the two default
// actions.
class EditTest : public PrinterChangesTest {
 protected:
  EditTest() { AddVirtualPrinter(L"A", TwoActions()); }
};

// ReadVirtualPrinter brings back the printer's driver, its port and the actions from its record.
// The port is the pipe port built from the printer's name.
TEST_F(EditTest, ReadsDriverPortAndActions) {
  const VirtualPrinter printer = ReadVirtualPrinter(L"A");
  EXPECT_EQ(printer.driver, kDriver);
  EXPECT_EQ(printer.port, PipePortName(L"A"));
  EXPECT_EQ(Labels(printer.actions), (std::vector<std::wstring>{L"first", L"second"}));
}

// A printer on a pipe port that has no stored record cannot be read. The record lookup's "Port not
// found" exception escapes instead of a partly filled printer.
TEST_F(EditTest, PrinterWithoutRecordCannotBeEdited) {
  AddPort(PipePortName(L"Lone"));
  AddPrinter(L"Lone", PipePortName(L"Lone"));
  try {
    ReadVirtualPrinter(L"Lone");
    // If no exception reaches the catch, the test is marked failed but goes on running.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Port not found (ports.cpp-104)");
  }
}

// When only the actions differ between before and after, the edit writes the record at once. It
// adds no step to the transaction, so Count stays at zero and nothing needs committing.
TEST_F(EditTest, ActionsOnlyAreSavedWithoutSteps) {
  const VirtualPrinter before = ReadVirtualPrinter(L"A");
  VirtualPrinter after = before;
  after.actions = TwoActions(L"new", L"newer");
  StepTransaction transaction;
  ProgressRecord progress;
  EditVirtualPrinter(transaction, before, after, nullptr, progress);

  EXPECT_EQ(transaction.Count(), 0u);
  EXPECT_EQ(progress.updates, (std::vector<std::wstring>{L"10", L"40 Saving printer actions"}));
  EXPECT_EQ(Labels(Record(L"A")->list.actions), (std::vector<std::wstring>{L"new", L"newer"}));
}

// Changing the name and the driver together follows the order in the expected progress list. The
// driver changes, the actions are saved, the printer is renamed, a port is copied under the new
// name and set, and then the old port is deleted.
TEST_F(EditTest, RenameMovesPrinterRecordAndPortAndChangesTheDriver) {
  AddDriver(L"Other Driver");
  const VirtualPrinter before = ReadVirtualPrinter(L"A");
  // The uid is taken before the edit so the test can show that the record was moved to "B" rather
  // than made anew.
  const std::wstring uid = Record(L"A")->list.uid;
  VirtualPrinter after = before;
  after.name = L"B";
  after.driver = L"Other Driver";
  after.actions = TwoActions(L"new", L"newer");
  StepTransaction transaction;
  ProgressRecord progress;
  EditVirtualPrinter(transaction, before, after, nullptr, progress);

  EXPECT_EQ(progress.updates,
            (std::vector<std::wstring>{L"10", L"20 Changing printer driver", L"40 Saving printer actions",
                                       L"60 Renaming printer", L"70 Copying port", L"90 Setting port",
                                       L"95 Deleting old port"}));
  EXPECT_EQ(GetPrinters(false), std::vector<std::wstring>{L"B"});
  EXPECT_EQ(PrinterInfo(L"B").pPortName, PipePortName(L"B"));
  EXPECT_EQ(PrinterInfo(L"B").pDriverName, L"Other Driver");
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"B")});
  EXPECT_EQ(RecordNames(), std::vector<std::wstring>{L"B"});
  EXPECT_EQ(Record(L"B")->list.uid, uid);
  EXPECT_EQ(Labels(Record(L"B")->list.actions), (std::vector<std::wstring>{L"new", L"newer"}));
}

// Settings saved by someone else between ReadVirtualPrinter and EditVirtualPrinter must survive
// the edit. Only printer A's actions may be replaced.
TEST_F(EditTest, KeepsWhatAnotherConsoleSavedWhileTheWizardWasOpen) {
  const VirtualPrinter before = ReadVirtualPrinter(L"A");
  // Another console adds a printer's record and names the Before list meanwhile.
  ChangeSettings([](Ports& ports) {
    auto record = std::make_shared<NamedPipeVirtualPrinter>();
    record->SetName(L"Meanwhile");
    ports.AddOrReplacePort(record);
    ports.before.SetLabel(L"Before Actions");
  });

  VirtualPrinter after = before;
  after.actions = TwoActions(L"new", L"newer");
  StepTransaction transaction;
  ProgressRecord progress;
  EditVirtualPrinter(transaction, before, after, nullptr, progress);

  // A fresh Load reads what the edit actually stored, not what any in-memory copy holds.
  Settings settings;
  settings.Load();
  EXPECT_EQ(RecordNames(), (std::vector<std::wstring>{L"A", L"Meanwhile"}));
  EXPECT_EQ(settings.ports.before.label, L"Before Actions");
  EXPECT_EQ(Labels(Record(L"A")->list.actions), (std::vector<std::wstring>{L"new", L"newer"}));
}

// Deleting removes printer A, its pipe port and its record, and leaves the second printer
// untouched.
TEST_F(EditTest, DeleteRemovesPrinterPortAndRecord) {
  AddVirtualPrinter(L"Kept", TwoActions());
  ProgressRecord progress;
  int windowUpdates = 0;
  // The window callback runs exactly once, and by that time A is already missing from the printer
  // list.
  DeleteVirtualPrinter(L"A", nullptr, progress, [&] {
    ++windowUpdates;
    EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"Kept"});
  });

  EXPECT_EQ(windowUpdates, 1);
  EXPECT_EQ(progress.updates,
            (std::vector<std::wstring>{L"10", L"25 Deleting printer", L"50 Updating window", L"75 Removing port"}));
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"Kept")});
  EXPECT_EQ(RecordNames(), std::vector<std::wstring>{L"Kept"});
}

// When the record is missing, the delete still removes the printer and updates the window once. It
// then throws "Port not found" and leaves the pipe port on the machine.
TEST_F(EditTest, DeleteWithoutRecordRemovesThePrinterAndLeavesThePort) {
  // Removing the record through the settings leaves the printer and its pipe port in place.
  ChangeSettings([](Ports& ports) { ports.RemovePort(PipePortName(L"A")); });
  ProgressRecord progress;
  int windowUpdates = 0;
  try {
    DeleteVirtualPrinter(L"A", nullptr, progress, [&] { ++windowUpdates; });
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Port not found (ports.cpp-104)");
  }
  EXPECT_EQ(windowUpdates, 1);
  EXPECT_TRUE(GetPrinters(false).empty());
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"A")});
}

}  // namespace
