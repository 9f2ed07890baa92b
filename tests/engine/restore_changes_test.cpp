// The changes of a restore: every virtual printer and pipe port taken away, the backup's added
// back, the checks that come before, and the undo of a restore that fails half-way.
#include "engine/changes/restore_changes.h"

#include <algorithm>

#include "base/exception.h"
#include "engine/changes/step_transaction.h"
#include "engine/printing/printers.h"
#include "printer_changes_fixture.h"

namespace {

// Records every progress call in the order it arrives, so a test can compare the whole sequence of
// updates and restored names with one expected list.
class RestoreRecord : public IRestoreProgress {
 public:
  void Update(int percent, const std::wstring& message) override {
    // Each update is kept as the percent, a blank and the message, for example "50 Adding port
    // P1", which is the form the ordering test builds its expected list in.
    updates.push_back(std::to_wstring(percent) + L" " + message);
  }
  void PrinterRestored(const std::wstring& name) override { restored.push_back(name); }

  std::vector<std::wstring> updates;
  std::vector<std::wstring> restored;
};

class RestoreChangesTest : public PrinterChangesTest {
 protected:
  // Builds a backup entry the way a saved configuration holds one: a named pipe virtual printer
  // with its name and driver. It is appended to the backup's port list, so the list order is the
  // order a restore meets the printers.
  static void AddBackupPort(Settings& backup, const std::wstring& name, const std::wstring& driver = kDriver) {
    auto port = std::make_shared<NamedPipeVirtualPrinter>();
    port->SetName(name);
    port->driverName = driver;
    backup.ports.portList.push_back(port);
  }

  // The spooler's lists do not keep their order through an undo, which adds things back last.
  MachineState SortedState() const {
    MachineState state = State();
    // Only the printer list is sorted; the rest of the state is compared in the order State gives
    // it.
    std::sort(state.printers.begin(), state.printers.end());
    return state;
  }

  // Turns an action into the message of the Exception it throws, or "(no failure)" when it
  // returns, so a table of cases can check success and failure with one comparison; exceptions of
  // other types are not caught here.
  static std::wstring Failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const Exception& error) {
      return error.GetMessage();
    }
    return L"(no failure)";
  }
};

// The machine holds two plain ports, virtual printer V1, printer V2 on its pipe port and LPT1, a
// pipe port with no printer, and a plain printer; V2 goes although it also uses LPT1, and the
// orphaned pipe port goes too.
TEST_F(RestoreChangesTest, DeleteAllTakesVirtualPrintersAndPipePortsOnlyAndItsUndoPutsThemBack) {
  AddPort(L"FILE:");
  AddPort(L"LPT1:");
  AddVirtualPrinter(L"V1", TwoActions());
  AddPort(PipePortName(L"V2"));
  AddPort(PipePortName(L"Orphan"));
  AddPrinter(L"V2", PipePortName(L"V2") + L",LPT1:");
  AddPrinter(L"Plain", L"LPT1:");
  const MachineState before = SortedState();

  StepTransaction transaction;
  // No progress receiver is passed to the deletion here.
  DeleteAllVirtualPrinters(transaction, nullptr);
  EXPECT_EQ(GetPrinters(false), std::vector<std::wstring>{L"Plain"});
  EXPECT_EQ(PortNames(), (std::vector<std::wstring>{L"FILE:", L"LPT1:"}));
  // Deletion changes only the spooler; the configuration file is left byte for byte as it was.
  EXPECT_EQ(ReadConfiguration(), before.configuration);

  // The undo steps recorded in the transaction are replayed, and the sorted state must match the
  // state from before the deletion.
  transaction.Rollback();
  ExpectSameState(before, SortedState(), "after the undo");
}

TEST_F(RestoreChangesTest, TheBackupsPrintersAreAddedInOrderWithTheirDrivers) {
  AddDriver(L"Other Driver");
  Settings backup;
  // Nine backup printers P1 to P9; P2 uses the second driver installed just above, and all the
  // others use kDriver.
  for (int i = 1; i <= 9; ++i) AddBackupPort(backup, L"P" + std::to_wstring(i), i == 2 ? L"Other Driver" : kDriver);
  const std::string configuration = ReadConfiguration();

  StepTransaction transaction;
  RestoreRecord progress;
  AddBackupPrinters(transaction, backup, progress);

  std::vector<std::wstring> names;
  std::vector<std::wstring> updates;
  for (int i = 1; i <= 9; ++i) {
    const std::wstring name = L"P" + std::to_wstring(i);
    // The percent starts at 50 and rises by 5 per printer, so P1 gets 50 and P9 gets 50 + 5 * 8 =
    // 90. Each printer gets two updates with the same percent, one for its port and one for the
    // printer.
    const std::wstring percent = std::to_wstring(50 + 5 * (i - 1));
    names.push_back(name);
    updates.push_back(percent + L" Adding port " + name);
    updates.push_back(percent + L" Restoring printer " + name);
  }
  EXPECT_EQ(progress.updates, updates);
  EXPECT_EQ(progress.restored, names);
  EXPECT_EQ(GetPrinters(true), names);
  EXPECT_EQ(PrinterInfo(L"P2").pDriverName, L"Other Driver");
  // Each printer's port is the pipe port made from its own name.
  EXPECT_EQ(PrinterInfo(L"P9").pPortName, PipePortName(L"P9"));
  EXPECT_EQ(ReadConfiguration(), configuration);  // the caller saves the backup's
}

// The backup holds A, which replaces the existing virtual printer A, then X, then Y, whose driver
// is not installed. The deletion and the additions share one transaction, so Y's failure comes
// after A and X are already restored.
TEST_F(RestoreChangesTest, ARestoreThatFailsHalfWayIsUndoneWhole) {
  AddPort(L"FILE:");
  AddVirtualPrinter(L"A", TwoActions());
  AddVirtualPrinter(L"B", TwoActions());
  AddPrinter(L"Plain", L"FILE:");
  Settings backup;
  AddBackupPort(backup, L"A");
  AddBackupPort(backup, L"X");
  AddBackupPort(backup, L"Y", L"Missing Driver");
  const MachineState before = SortedState();

  StepTransaction transaction;
  RestoreRecord progress;
  const std::wstring failure = Failure([&] {
    DeleteAllVirtualPrinters(transaction, nullptr);
    AddBackupPrinters(transaction, backup, progress);
  });
  EXPECT_EQ(failure, L"code:1797 The printer driver is unknown. (mainframecontroller.cpp - 659)");
  // Only the printers made before the failure were reported as restored; Y never was.
  EXPECT_EQ(progress.restored, (std::vector<std::wstring>{L"A", L"X"}));

  // One rollback undoes both the additions and the deletions, bringing back the machine's own A
  // and B, not the backup's A.
  transaction.Rollback();
  ExpectSameState(before, SortedState(), "after the undone restore");
  // With true, Plain is left out, so only the virtual printers are listed.
  EXPECT_EQ(GetPrinters(true), (std::vector<std::wstring>{L"A", L"B"}));
}

// The checks only read the backup and the machine. "SALES" is accepted because it matches the
// virtual printer "Sales", which a restore replaces, while "office" is refused because the plain
// printer "Office" stays.
TEST_F(RestoreChangesTest, ABackupWhosePrintersCannotAllBeMadeIsRefusedBeforeAnythingChanges) {
  AddPort(L"FILE:");
  AddPrinter(L"Office", L"FILE:");
  AddVirtualPrinter(L"Sales", TwoActions());
  const MachineState before = State();
  struct Case {
    std::vector<std::wstring> names;
    std::wstring failure;
  };
  const std::wstring refused = L"The backup cannot be restored. ";
  const std::vector<Case> cases = {
      {{L"SALES", L"New"}, L"(no failure)"},  // a virtual printer is replaced
      {{L"Good", L""}, refused + L"Its printer \"\" cannot be made: A printer name cannot be empty."},
      {{L"..\\up"},
       refused + L"Its printer \"..\\up\" cannot be made: A printer name cannot contain \\, /, a "
                 L"comma, \"..\" or control characters."},
      {{L"Twin", L"Other", L"tWIN"},
       refused + L"It holds the printers \"Twin\" and \"tWIN\", which are one name to the spooler."},
      {{L"office"},
       refused + L"The printer \"Office\" of this machine is not a virtual printer, so a restore keeps "
                 L"it, and its name is taken by the backup's printer \"office\"."},
  };
  for (const auto& test : cases) {
    Settings backup;
    // A fresh backup per case, so each case's names are checked on their own.
    for (const auto& name : test.names) AddBackupPort(backup, name);
    EXPECT_EQ(Failure([&] { CheckBackupNames(backup); }), test.failure);
  }
  // State is not sorted here because nothing was meant to change, so even the order must be the
  // same.
  ExpectSameState(before, State(), "after the checks");
}

TEST_F(RestoreChangesTest, ABackupDriverThatIsNotInstalledIsRefused) {
  Settings backup;
  AddBackupPort(backup, L"A");
  // A backup whose printers all use the installed kDriver passes; adding B on "Gone" makes the
  // check name both the driver and the printer.
  EXPECT_EQ(Failure([&] { CheckBackupDrivers(backup); }), L"(no failure)");
  AddBackupPort(backup, L"B", L"Gone");
  EXPECT_EQ(Failure([&] { CheckBackupDrivers(backup); }),
            L"The backup cannot be restored. The driver \"Gone\" of its printer \"B\" is not installed.");
}

}  // namespace
