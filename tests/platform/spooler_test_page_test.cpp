// The spooler's test page, which the shell's test-page command prints: the fixed page from the
// data folder, as the job "Test Page", on any printer.
#include "platform/shell/printer_command.h"
#include "platform/spooler/test_page.h"
#include "spooler_fixture.h"
#include "support/whole_file.h"

namespace platform {
namespace {

using SpoolerTestPageTest = SpoolerTest;

TEST_F(SpoolerTestPageTest, TheShellPrintsTheDataFoldersPageOnThePrinter) {
  AddPrinter(L"Files");
  // A paused printer keeps the job in its queue, where its record can be read.
  const HANDLE printer = Open(L"Files", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
  ASSERT_TRUE(SHInvokePrinterCommandW(nullptr, PRINTACTION_TESTPAGE, L"Files", nullptr, 0));
  const auto jobs = Jobs(L"Files");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pDocument, L"Test Page");
  EXPECT_EQ(jobs[0].pDatatype, L"RAW");
  EXPECT_EQ(jobs[0].TotalPages, 1u);

  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
  ClosePrinter(printer);
  WaitForJobDeliveries();
  const std::string page = ReadWholeFile(machine_.Path("ports/FILE%3A/" + std::to_string(jobs[0].JobId) + ".prn"));
  EXPECT_EQ(page, spooler::TestPageData());
  EXPECT_EQ(page.rfind("%!PS-Adobe-3.0\n", 0), 0u) << page;
}

TEST_F(SpoolerTestPageTest, AMissingPrinterOrAnotherCommandFails) {
  EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, PRINTACTION_TESTPAGE, L"Missing", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  AddPrinter(L"Files");
  EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, 1, L"Files", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(Jobs(L"Files").empty());
}

}  // namespace
}  // namespace platform
