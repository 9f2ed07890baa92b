// The system's view of printers and ports: listings, the printers of a port, the XPS-pipeline
// test, renaming and the owner of a printer handle.
#include <unistd.h>

#include "base/exception.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "printing_fixture.h"
#include "support/child_process.h"

namespace {

// The pipe port name of printer "A", built by PipePortName so the tests do not spell out its
// prefix.
const std::wstring kPortA = PipePortName(L"A");

// The fixture adds two plain ports, A's pipe port and a pipe path that does not begin with the
// pipe-port prefix as written.
class PrintersTest : public PrintingTest {
 protected:
  PrintersTest() {
    AddPort(L"FILE:");
    AddPort(L"LPT1:");
    AddPort(kPortA);
    AddPort(L"\\\\.\\PIPE\\com.velloran.port\\Caps");
  }
};

// Names sort by code unit, so "Caps" and "Zeta" come before "alpha". GetPrinters(true) keeps Zeta,
// whose port list holds a pipe port of ours, and leaves out Caps.
TEST_F(PrintersTest, ListsSortByCodeUnitAndVirtualPrintersGoByTheirPortText) {
  AddPrinter(L"alpha", L"FILE:");
  AddPrinter(L"Zeta", kPortA + L",LPT1:");
  AddPrinter(L"Caps", L"\\\\.\\PIPE\\com.velloran.port\\Caps");
  EXPECT_EQ(GetPrinters(false), (std::vector<std::wstring>{L"Caps", L"Zeta", L"alpha"}));
  EXPECT_EQ(GetPrinters(true), std::vector<std::wstring>{L"Zeta"});
}

// A port text is split at commas, and each piece is compared exactly. A leading space or a change
// of letter case finds nothing, and one printer is found for each port in its list.
TEST_F(PrintersTest, PrintersOfAPortAreFoundByUntrimmedPieces) {
  AddPrinter(L"Zeta", kPortA + L",LPT1:");
  AddPrinter(L"Beta", L"LPT1:");
  EXPECT_EQ(FindPrintersForPort(kPortA), std::vector<std::wstring>{L"Zeta"});
  EXPECT_EQ(FindPrintersForPort(L"LPT1:"), (std::vector<std::wstring>{L"Zeta", L"Beta"}));
  EXPECT_TRUE(FindPrintersForPort(L" LPT1:").empty());
  EXPECT_TRUE(FindPrintersForPort(L"lpt1:").empty());
}

// This test uses the base fixture, so the machine has no ports and no printers at all.
TEST_F(PrintingTest, EmptyMachineHasNothingToListOrDelete) {
  EXPECT_TRUE(GetPrinters(false).empty());
  EXPECT_TRUE(GetPrinters(true).empty());
  EXPECT_TRUE(FindPrintersForPort(kPortA).empty());
  EXPECT_TRUE(FindUnusedPipePorts().empty());
}

// A pipe port counts as used when any printer's port list holds it. Letter case is ignored here,
// so "SHARED" keeps Shared in use, and the printer's name plays no part, so "Other name" keeps
// Renamed in use.
TEST_F(PrintersTest, UnusedPipePortsAreThoseThatNoPrintersPortListHolds) {
  for (const wchar_t* name : {L"Renamed", L"Free", L"Shared"}) AddPort(PipePortName(name));
  AddPrinter(L"A", kPortA);
  AddPrinter(L"Other name", PipePortName(L"Renamed"));  // renamed outside the console
  AddPrinter(L"Plain", L"FILE:," + PipePortName(L"SHARED"));
  AddPrinter(L"File", L"FILE:");
  // "Caps" does not begin with the prefix as written, so it is no pipe port of ours.
  EXPECT_EQ(FindUnusedPipePorts(), std::vector<std::wstring>{PipePortName(L"Free")});
}

// The driver is judged by its dependent files, and a file name holding the pipeline config name
// with a further ending still counts. An unknown printer throws the spooler's invalid-name error.
TEST_F(PrintersTest, XpsPipelineDriverIsFoundByItsDependentFile) {
  AddDriver(L"Pipeline", {L"unidrv.dll", L"C:\\Drivers\\X\\MyPipelineConfig.XML.old"});
  AddPrinter(L"Xps", L"FILE:", L"Pipeline");
  AddPrinter(L"Plain", L"FILE:");
  EXPECT_TRUE(IsXpsPipelineDriver(L"Xps"));
  EXPECT_FALSE(IsXpsPipelineDriver(L"Plain"));
  try {
    IsXpsPipelineDriver(L"Missing");
    ADD_FAILURE() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:1801 The printer name is invalid. (printers.cpp - 147)");
  }
}

// Each GetPortName shows the last SetPort, so the port is read fresh each time. An unknown port
// throws ERROR_UNKNOWN_PORT, and after Close any read of printer info throws "Invalid printer
// handle".
TEST_F(PrintersTest, RenameAndPortChangesGoThroughFreshReads) {
  AddPrinter(L"Old", kPortA);
  RenamePrinter(L"Old", L"New");
  SmartPrinterHandle printer(L"New", platform::PRINTER_ALL_ACCESS);
  EXPECT_EQ(printer.GetPortName(), kPortA);
  printer.SetPort(kPortA + L",LPT1:");
  EXPECT_EQ(printer.GetPortName(), kPortA + L",LPT1:");
  EXPECT_EQ(printer.GetJobCount(), 0u);
  try {
    printer.SetPort(L"LPT7:");
    ADD_FAILURE() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_UNKNOWN_PORT);
    EXPECT_NE(error.GetMessage().find(L"(printers.cpp - 208)"), std::wstring::npos);
  }
  printer.Close();
  // A second Close is allowed and does not throw.
  printer.Close();
  try {
    printer.GetPrinterInfo2();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Invalid printer handle (printers.cpp-272)");
  }
}

// One text for every caller whom the spooler refuses.
TEST_F(PrintersTest, RefusedAccessHasItsOwnMessage) {
  AddPrinter(L"Shared", L"FILE:");
  // Switching to another user needs root, so the test is skipped without it. The printer is added
  // before the check either way.
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  // The child reports through its exit code: 0 for the expected message, 1 for other Exception
  // text, 2 for a Win32Exception, 3 when opening succeeds and 99 when the user switch fails.
  const pid_t child = ForkChild([] {
    if (setresuid(65534, 65534, 65534) != 0) return 99;
    try {
      SmartPrinterHandle printer(L"Shared", platform::PRINTER_ALL_ACCESS);
    } catch (const Win32Exception&) {
      return 2;
    } catch (const Exception& error) {
      return error.GetMessage() == L"Access denied in Reprint action, try using in Run As action for remote printers."
                 ? 0
                 : 1;
    }
    return 3;
  });
  EXPECT_EQ(WaitChild(child), 0);
}

}  // namespace
