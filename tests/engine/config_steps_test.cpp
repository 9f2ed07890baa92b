// The undoable steps of printer changes against a machine of the test's own: what each step
// does, and that a rollback after a failure at any step leaves the machine's spooler and
// configuration as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "engine/changes/port_steps.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/printer_steps.h"
#include "engine/changes/step_transaction.h"
#include "printer_changes_fixture.h"
#include "support/case_name.h"

namespace {

using ConfigStepsTest = PrinterChangesTest;

// Its Do always throws, so it makes a transaction fail at a chosen point; its Undo has nothing to
// reverse.
class FailingStep : public Step {
 public:
  void Do() override { throw Exception(L"injected failure"); }
  void Undo() override {}
};

TEST_F(ConfigStepsTest, CreatingAPrinterAddsRecordThenPipePortThenPrinter) {
  const Actions actions = TwoActions();
  StepTransaction transaction;
  // The pipe port is created first, named after the printer, because the printer step needs its
  // port to exist.
  transaction.Execute(std::make_shared<CreatePipePortStep>(L"Sales", actions));
  EXPECT_EQ(PortNames(), std::vector<std::wstring>{PipePortName(L"Sales")});
  transaction.Execute(std::make_shared<CreatePrinterStep>(L"Sales", kDriver));
  // Commit ends the transaction, so none of its steps is undone.
  transaction.Commit();

  const auto printer = PrinterInfo(L"Sales");
  // The printer uses the pipe path for its port, a fixed comment, the WinPrint processor and no
  // share name.
  EXPECT_EQ(printer.pPortName, L"\\\\.\\pipe\\com.velloran.port\\Sales");
  EXPECT_EQ(printer.pDriverName, kDriver);
  EXPECT_EQ(printer.pComment, L"Velloran - Virtual Printer");
  EXPECT_EQ(printer.pPrintProcessor, L"WinPrint");
  EXPECT_EQ(printer.Attributes, 0x1001u);
  EXPECT_EQ(printer.pShareName, L"");
  EXPECT_EQ(Labels(Record(L"Sales")->list.actions), (std::vector<std::wstring>{L"first", L"second"}));
}

TEST_F(ConfigStepsTest, LeftoverPipePortIsReusedAndKeptByTheUndo) {
  // A pipe port left over from earlier already exists. The step reuses it, and the rollback must
  // leave it because the transaction did not create it.
  AddPort(PipePortName(L"Sales"));
  const MachineState before = State();
  StepTransaction transaction;
  transaction.Execute(std::make_shared<CreatePipePortStep>(L"Sales", TwoActions()));
  transaction.Execute(std::make_shared<CreatePrinterStep>(L"Sales", kDriver));
  transaction.Rollback();
  ExpectSameState(before, State(), "after the rollback");
}

TEST_F(ConfigStepsTest, PrinterStepWaitsElevenAttemptsForAnUnknownPort) {
  // No port for Sales exists, so the printer step retries until it gives up.
  CreatePrinterStep step(L"Sales", kDriver);
  try {
    step.Do();
    ADD_FAILURE() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_UNKNOWN_PORT);
    EXPECT_NE(error.GetMessage().find(L"(configtransactions.cpp - 88)"), std::wstring::npos);
  }
  // Ten one-second pauses between eleven attempts are recorded in sleeps_ before the unknown-port
  // error is thrown.
  EXPECT_EQ(sleeps_, std::vector<platform::DWORD>(10, 1000));
}

// One way to make CreateVirtualPrinter fail: arrange prepares the machine, and driver is the
// driver passed to the call.
struct CreateFailure {
  const char* what;
  void (*arrange)(const PrinterChangesTest& test);
  const wchar_t* driver;
};

// Lets gtest show a case by its description instead of its bytes.
void PrintTo(const CreateFailure& failure, std::ostream* out) { *out << failure.what; }

class CreateRollbackTest : public PrinterChangesTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(CreateRollbackTest, LeavesTheMachineAsItWas) {
  // Arrange runs before the snapshot, so what it sets up is part of the state the rollback must
  // restore.
  GetParam().arrange(*this);
  const MachineState before = State();
  StepTransaction transaction;
  ProgressRecord progress;
  // Any steps that ran before the failure are held by the transaction for the Rollback below.
  EXPECT_THROW(CreateVirtualPrinter(transaction, {L"Sales", GetParam().driver, TwoActions(), L""}, progress),
               Exception);
  transaction.Rollback();
  ExpectSameState(before, State(), GetParam().what);
}

// One case fails through an unknown driver; the other fails because the fixture has written text
// that is not XML as the configuration.
INSTANTIATE_TEST_SUITE_P(FailureAtEachStep, CreateRollbackTest,
                         ::testing::Values(CreateFailure{"the printer's driver is unknown",
                                                         [](const PrinterChangesTest&) {}, L"No Such Driver"},
                                           CreateFailure{"the configuration cannot be read",
                                                         [](const PrinterChangesTest& test) {
                                                           test.WriteConfiguration("not XML");
                                                         },
                                                         kDriver}),
                         test_support::NameCasesBy([](const CreateFailure& c) { return c.what; }));

// Arrange sets up a conflict on the machine before the rename, so with failAfter -1 a real step
// must fail.
struct RenameFailure {
  const char* what;
  void (*arrange)();
  // The number of rename steps after which a failing step is put in; -1 for none.
  int failAfter;
};

void PrintTo(const RenameFailure& failure, std::ostream* out) { *out << failure.what; }

class RenameRollbackTest : public PrinterChangesTest, public ::testing::WithParamInterface<RenameFailure> {
 protected:
  // Every case starts from LPT1:, a virtual printer A to rename, and a printer Other whose record
  // must not change.
  RenameRollbackTest() {
    AddPort(L"LPT1:");
    AddVirtualPrinter(L"A", TwoActions());
    AddVirtualPrinter(L"Other", TwoActions(L"o1", L"o2"));
  }

  // The rename of A to B as the edit command makes it, with a failing step put in after the
  // first `failAfter` steps; rolled back when anything fails.
  static void RenameAndRollBack(int failAfter) {
    // In order, the steps rename the printer, copy its record to the new name, move the printer
    // from A's pipe port to B's, and delete A's pipe port.
    std::vector<std::shared_ptr<Step>> steps{
        std::make_shared<RenamePrinterStep>(L"A", L"B"),
        std::make_shared<CopyPortStep>(L"A", L"B"),
        std::make_shared<SetPortStep>(L"B", PipePortName(L"A"), PipePortName(L"B")),
        std::make_shared<DeletePortStep>(PipePortName(L"A"), nullptr),
    };
    // For example, failAfter 2 gives rename, copy, failing step, set, delete, so the rollback has
    // the rename and copy to undo; 4 puts the failure after the delete, so all four real steps are
    // undone.
    if (failAfter >= 0) steps.insert(steps.begin() + failAfter, std::make_shared<FailingStep>());
    StepTransaction transaction;
    try {
      for (auto& step : steps) transaction.Execute(step);
      // This is reached only if every step succeeded, which no case expects.
      ADD_FAILURE() << "no step failed";
    } catch (const Exception&) {
      transaction.Rollback();
    }
  }
};

TEST_P(RenameRollbackTest, IsUndoneWhole) {
  GetParam().arrange();
  const MachineState before = State();
  // The uid must survive too, so a rollback that rebuilt A's record under a new uid would fail.
  const std::wstring uid = Record(L"A")->list.uid;
  RenameAndRollBack(GetParam().failAfter);
  ExpectSameState(before, State(), GetParam().what);
  EXPECT_EQ(Record(L"A")->list.uid, uid);
}

// The first three cases count on a real step failing because of what arrange set up. The rest
// insert the failing step after one to four steps.
INSTANTIATE_TEST_SUITE_P(
    FailureAtEachStep, RenameRollbackTest,
    ::testing::Values(RenameFailure{"a printer B exists already", [] { AddPrinter(L"B", L"LPT1:"); }, -1},
                      RenameFailure{"the pipe port of B exists already", [] { AddPort(PipePortName(L"B")); }, -1},
                      RenameFailure{"another printer still uses the old port",
                                    [] { AddPrinter(L"Guest", PipePortName(L"A")); }, -1},
                      RenameFailure{"failure after the rename", [] {}, 1},
                      RenameFailure{"failure after the copy", [] {}, 2},
                      RenameFailure{"failure after the move to the new port", [] {}, 3},
                      RenameFailure{"failure after the old port is gone", [] {}, 4}),
    test_support::NameCasesBy([](const RenameFailure& c) { return c.what; }));

class RenameStepsTest : public PrinterChangesTest {
 protected:
  RenameStepsTest() { AddVirtualPrinter(L"A", TwoActions()); }
};

// With Guest still on A's pipe port, deleting that port fails. The port stays in the spooler and
// A's record keeps its actions.
TEST_F(RenameStepsTest, FailedPortDeletionKeepsTheRecordWithItsActions) {
  AddPrinter(L"Guest", PipePortName(L"A"));
  DeletePortStep step(PipePortName(L"A"), nullptr);
  EXPECT_THROW(step.Do(), Win32Exception);
  EXPECT_EQ(Labels(Record(L"A")->list.actions), (std::vector<std::wstring>{L"first", L"second"}));
  EXPECT_EQ(PortNames().back(), PipePortName(L"A"));
}

TEST_F(RenameStepsTest, CopiedRecordKeepsTheListButTakesTheNewName) {
  auto record = Record(L"A");
  // Load balancing is switched on in the saved settings first, so the copy can be seen to carry
  // the whole list and not just its actions.
  ChangeSettings([](Ports& ports) { ports.FindPort(PipePortName(L"A"))->list.enableLoadBalancing = true; });
  CopyPortStep(L"A", L"B").Do();
  const auto copy = Record(L"B");
  EXPECT_EQ(copy->GetName(), L"B");
  // The copy keeps the same uid rather than getting a new one.
  EXPECT_EQ(copy->list.uid, record->list.uid);
  EXPECT_TRUE(copy->list.enableLoadBalancing);
  EXPECT_EQ(Labels(copy->list.actions), (std::vector<std::wstring>{L"first", L"second"}));
  // A's record stays, so the copy step adds B without removing A.
  EXPECT_EQ(RecordNames(), (std::vector<std::wstring>{L"A", L"B"}));
}

}  // namespace
