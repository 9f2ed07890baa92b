// The spooler's printers: records, changes, purge, delete and who may make them.
#include <unistd.h>

#include "spooler_fixture.h"
#include "support/child_process.h"

namespace platform {
namespace {

using SpoolerPrinterTest = SpoolerTest;

// A printer added with only a name and port reads back with the fixture's driver and the stated
// defaults: the WinPrint processor, the RAW type, no jobs, and device settings for A4 with one
// copy. The device name in those settings is the printer's own name, "P", and the attribute bits
// must equal 0x1001.
TEST_F(SpoolerPrinterTest, AddedPrinterReadsBackWithDefaults) {
  AddPort(L"\\\\.\\pipe\\com.velloran.port\\P");
  AddPrinter(L"P", L"\\\\.\\pipe\\com.velloran.port\\P");

  const HANDLE printer = Open(L"p");  // names are found without regard to case
  PRINTER_INFO_2W info;
  ASSERT_TRUE(GetPrinterW(printer, info));
  // The record keeps the case the printer was added with, even though it was opened as "p".
  EXPECT_EQ(info.pPrinterName, L"P");
  EXPECT_EQ(info.pPortName, L"\\\\.\\pipe\\com.velloran.port\\P");
  EXPECT_EQ(info.pDriverName, kDriver);
  EXPECT_EQ(info.pComment, L"Velloran - Virtual Printer");
  EXPECT_EQ(info.pPrintProcessor, L"WinPrint");
  EXPECT_EQ(info.pDatatype, L"RAW");
  EXPECT_EQ(info.Attributes, 0x1001u);
  EXPECT_EQ(info.cJobs, 0u);
  ASSERT_TRUE(info.pDevMode.has_value());
  EXPECT_EQ(info.pDevMode->dmDeviceName, L"P");
  EXPECT_EQ(info.pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(info.pDevMode->dmCopies, 1);
  ClosePrinter(printer);
}

// The printers must come back in the order they were added; an alphabetical order that ignores
// case would put "alpha" first.
TEST_F(SpoolerPrinterTest, EnumerationKeepsTheOrderOfAdding) {
  AddPrinter(L"Zeta");
  AddPrinter(L"alpha");
  std::vector<PRINTER_INFO_2W> printers;
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, printers));
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[0].pPrinterName, L"Zeta");
  EXPECT_EQ(printers[1].pPrinterName, L"alpha");
}

// No printer has a job yet, so the list must come back empty rather than the call failing.
TEST_F(SpoolerPrinterTest, PrintersWithJobsAreEnumeratedAsAllPrintersAreOfThem) {
  AddPrinter(L"Later");
  AddPrinter(L"Idle");
  AddPrinter(L"Earlier");
  std::vector<PRINTER_INFO_2W> printers;
  ASSERT_TRUE(EnumPrintersWithJobsW(printers));
  EXPECT_TRUE(printers.empty());

  // Earlier starts its job before Later, but Later was added first.
  const HANDLE earlier = Open(L"Earlier");
  const HANDLE later = Open(L"Later");
  StartJob(earlier, "one");  // jobs that stay while their documents are open
  StartJob(later, "two");
  ASSERT_TRUE(EnumPrintersWithJobsW(printers));
  std::vector<PRINTER_INFO_2W> all;
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, all));
  // Removing the printers that have no jobs drops Idle, so the two lists must agree entry for
  // entry.
  std::erase_if(all, [](const PRINTER_INFO_2W& printer) { return printer.cJobs == 0; });
  ASSERT_EQ(printers.size(), 2u);
  ASSERT_EQ(all.size(), 2u);
  for (std::size_t at = 0; at < all.size(); ++at) {
    EXPECT_EQ(printers[at].pPrinterName, all[at].pPrinterName);
    EXPECT_EQ(printers[at].pPortName, all[at].pPortName);
    EXPECT_EQ(printers[at].cJobs, 1u);
  }
  // Later comes first because the list follows the order of adding, not the order the jobs
  // started.
  EXPECT_EQ(printers[0].pPrinterName, L"Later");
  // Each document is ended before its handle is closed, so the jobs started above are finished
  // first.
  EndDocPrinter(earlier);
  EndDocPrinter(later);
  ClosePrinter(earlier);
  ClosePrinter(later);
}

TEST_F(SpoolerPrinterTest, BadRecordsAreRefusedWithTheirCodes) {
  AddPrinter(L"Taken");
  struct Case {
    const char* what;
    PRINTER_INFO_2W info;
    DWORD error;
  };
  // Each case starts from a valid record for "New" on FILE: and changes one field, so each case is
  // refused for exactly that one reason.
  auto with = [&](auto change) {
    PRINTER_INFO_2W info = Record(L"New", L"FILE:");
    change(info);
    return info;
  };
  const Case cases[] = {
      {"empty name", with([](auto& i) { i.pPrinterName.clear(); }), ERROR_INVALID_PRINTER_NAME},
      {"comma in name", with([](auto& i) { i.pPrinterName = L"a,b"; }), ERROR_INVALID_PRINTER_NAME},
      {"backslash in name", with([](auto& i) { i.pPrinterName = L"a\\b"; }), ERROR_INVALID_PRINTER_NAME},
      {"tab in name", with([](auto& i) { i.pPrinterName = L"a\tb"; }), ERROR_INVALID_PRINTER_NAME},
      {"line break in name", with([](auto& i) { i.pPrinterName = L"a\nb"; }), ERROR_INVALID_PRINTER_NAME},
      {"name taken in other case", with([](auto& i) { i.pPrinterName = L"TAKEN"; }), ERROR_PRINTER_ALREADY_EXISTS},
      {"unknown port", with([](auto& i) { i.pPortName = L"LPT9:"; }), ERROR_UNKNOWN_PORT},
      {"unknown second port", with([](auto& i) { i.pPortName = L"FILE:,LPT9:"; }), ERROR_UNKNOWN_PORT},
      {"no port", with([](auto& i) { i.pPortName.clear(); }), ERROR_UNKNOWN_PORT},
      {"unknown driver", with([](auto& i) { i.pDriverName = L"Nope"; }), ERROR_UNKNOWN_PRINTER_DRIVER},
      {"unknown processor", with([](auto& i) { i.pPrintProcessor = L"Other"; }), ERROR_UNKNOWN_PRINTPROCESSOR},
      {"unknown data type", with([](auto& i) { i.pDatatype = L"EMF"; }), ERROR_INVALID_DATATYPE},
  };
  for (const auto& c : cases) {
    // Clearing the code first means a code left over from the previous case cannot make this case
    // pass.
    SetLastError(0);
    EXPECT_EQ(AddPrinterW(nullptr, c.info), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  std::vector<PRINTER_INFO_2W> printers;
  // After every case is refused, only "Taken" may exist, so a refused add must leave no record
  // behind.
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, printers));
  EXPECT_EQ(printers.size(), 1u);
}

TEST_F(SpoolerPrinterTest, OpenFindsLocalNamesOnly) {
  AddPrinter(L"Office");
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(L"Missing", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // A name on another server is refused with the same code as a missing name, while a "localhost"
  // prefix is taken as local.
  EXPECT_FALSE(OpenPrinterW(L"\\\\elsewhere\\Office", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ASSERT_TRUE(OpenPrinterW(L"\\\\localhost\\Office", &printer, nullptr));
  ClosePrinter(printer);
  // The requested data type is checked when the printer is opened, so asking for EMF fails before
  // any handle is returned.
  const PRINTER_DEFAULTSW emf{L"EMF", std::nullopt, PRINTER_ACCESS_USE};
  EXPECT_FALSE(OpenPrinterW(L"Office", &printer, &emf));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
}

TEST_F(SpoolerPrinterTest, SetPrinterRenamesAndMovesWhileTheHandleStaysValid) {
  AddPort(L"LPT1:");
  AddPrinter(L"Old");
  const HANDLE printer = Open(L"Old", PRINTER_ALL_ACCESS);
  PRINTER_INFO_2W info;
  ASSERT_TRUE(GetPrinterW(printer, info));
  // A level-2 record renames the printer and moves it to two ports in one call.
  info.pPrinterName = L"New";
  info.pPortName = L"LPT1:,FILE:";
  info.pDevMode.reset();  // no settings given: the printer keeps its own
  ASSERT_TRUE(SetPrinterW(printer, 2, &info, 0)) << GetLastError();

  PRINTER_INFO_2W after;
  // The handle opened under the old name still reads the printer after the rename, and the old
  // name no longer opens it.
  ASSERT_TRUE(GetPrinterW(printer, after));
  EXPECT_EQ(after.pPrinterName, L"New");
  EXPECT_EQ(after.pPortName, L"LPT1:,FILE:");
  EXPECT_TRUE(after.pDevMode.has_value());
  HANDLE old = nullptr;
  EXPECT_FALSE(OpenPrinterW(L"Old", &old, nullptr));

  // A port list naming an unknown port is refused, and the earlier rename stays in place.
  info.pPortName = L"LPT2:";
  EXPECT_FALSE(SetPrinterW(printer, 2, &info, 0));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
  // Level 0 with no record carries only a command, and 9 is not one the spooler accepts.
  EXPECT_FALSE(SetPrinterW(printer, 0, nullptr, 9));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_COMMAND);
  ClosePrinter(printer);
}

// The status changes only by the commands: what the printer reports by SET_STATUS, the paused
// bit by pause and resume; a level-2 record (as a rename writes) leaves both as they are.
TEST_F(SpoolerPrinterTest, StatusChangesOnlyByItsCommands) {
  AddPrinter(L"Laser");
  const HANDLE printer = Open(L"Laser", PRINTER_ALL_ACCESS);
  const auto status = [&] {
    PRINTER_INFO_2W info;
    EXPECT_TRUE(GetPrinterW(printer, info));
    return info.Status;
  };
  PRINTER_INFO_2W reported;
  // Trace: reporting OFFLINE|PAUSED stores only OFFLINE, because the paused bit is not taken from
  // a report.
  reported.Status = PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED;
  ASSERT_TRUE(SetPrinterW(printer, 0, &reported, PRINTER_CONTROL_SET_STATUS)) << GetLastError();
  EXPECT_EQ(status(), PRINTER_STATUS_OFFLINE);
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(status(), PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED);

  PRINTER_INFO_2W record;
  ASSERT_TRUE(GetPrinterW(printer, record));
  record.pComment = L"second floor";
  record.Status = 0;
  ASSERT_TRUE(SetPrinterW(printer, 2, &record, 0));
  EXPECT_EQ(status(), PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED);

  // Trace: while the printer is paused, reporting PAPER_OUT replaces OFFLINE and keeps PAUSED, so
  // the status reads PAPER_OUT|PAUSED. Resuming then clears only PAUSED.
  reported.Status = PRINTER_STATUS_PAPER_OUT;
  ASSERT_TRUE(SetPrinterW(printer, 0, &reported, PRINTER_CONTROL_SET_STATUS));
  EXPECT_EQ(status(), PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAUSED);
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_EQ(status(), PRINTER_STATUS_PAPER_OUT);

  // SET_STATUS takes the new status from the record, so passing no record is refused.
  EXPECT_FALSE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_SET_STATUS));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A handle opened with the default access may not pause the printer.
  const HANDLE user = Open(L"Laser");
  EXPECT_FALSE(SetPrinterW(user, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(user);
  ClosePrinter(printer);
}

// A printer that still holds a job cannot be deleted. The job must first be purged through an
// all-access handle.
TEST_F(SpoolerPrinterTest, PrinterWithJobsIsDeletedOnlyAfterThePurge) {
  AddPrinter(L"Busy");
  const HANDLE user = Open(L"Busy");
  StartJob(user, "data");  // a job that stays while the document is open

  const HANDLE admin = Open(L"Busy", PRINTER_ALL_ACCESS);
  EXPECT_FALSE(DeletePrinter(admin));
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_HAS_JOBS_QUEUED);
  EXPECT_FALSE(SetPrinterW(user, 0, nullptr, PRINTER_CONTROL_PURGE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PURGE));
  PRINTER_INFO_2W info;
  ASSERT_TRUE(GetPrinterW(admin, info));
  EXPECT_EQ(info.cJobs, 0u);

  // The writer learns nothing of the purge; its document ends without a job.
  EXPECT_TRUE(EndDocPrinter(user));
  EXPECT_TRUE(Jobs(L"Busy").empty());
  ClosePrinter(user);

  // Administer access alone is not enough to delete; the all-access handle below can delete it.
  const HANDLE changer = Open(L"Busy", PRINTER_ACCESS_ADMINISTER);
  EXPECT_FALSE(DeletePrinter(changer));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(changer);
  ASSERT_TRUE(DeletePrinter(admin)) << GetLastError();
  // After the delete, reading through the open handle fails as if the name were unknown, but the
  // handle must still be closed.
  EXPECT_FALSE(GetPrinterW(admin, info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ClosePrinter(admin);
}

// With no default set, reading the default fails with ERROR_FILE_NOT_FOUND. The name is then set
// in a different case and read back in the printer's own case.
TEST_F(SpoolerPrinterTest, DefaultPrinterFollowsItsPrinter) {
  AddPrinter(L"Main");
  std::wstring name;
  EXPECT_FALSE(GetDefaultPrinterW(name));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(SetDefaultPrinterW(L"main"));
  ASSERT_TRUE(GetDefaultPrinterW(name));
  EXPECT_EQ(name, L"Main");
  const HANDLE printer = Open(L"Main", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  // Deleting the printer also clears the default, so reading it fails again.
  EXPECT_FALSE(GetDefaultPrinterW(name));
}

// Whoever is neither root nor the machine's owner may neither print nor change anything.
TEST_F(SpoolerPrinterTest, OtherUsersAreRefusedChanges) {
  AddPrinter(L"Shared");
  // Each refused step returns its own code, so the child's exit code names the first check that
  // let the user through; 0 means all were refused.
  const auto checks = [](HANDLE reader) {
    const DOC_INFO_1W document{L"doc", L"", L"RAW"};
    if (StartDocPrinterW(reader, 1, &document) != 0 || GetLastError() != ERROR_ACCESS_DENIED) return 6;
    HANDLE printer = nullptr;
    const PRINTER_DEFAULTSW all{L"", std::nullopt, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(L"Shared", &printer, &all) || GetLastError() != ERROR_ACCESS_DENIED) return 1;
    const PORT_INFO_1W port{L"LPT5:"};
    if (AddPortExW(nullptr, 1, &port, L"Local Port") || GetLastError() != ERROR_ACCESS_DENIED) return 2;
    if (DeletePortW(nullptr, nullptr, L"FILE:") || GetLastError() != ERROR_ACCESS_DENIED) return 3;
    if (AddPrinterW(nullptr, Record(L"Mine", L"FILE:")) != nullptr || GetLastError() != ERROR_ACCESS_DENIED) return 4;
    DRIVER_INFO_3W driver;
    driver.pName = L"Mine";
    if (AddPrinterDriverW(nullptr, driver) || GetLastError() != ERROR_ACCESS_DENIED) return 5;
    return 0;
  };
  // Changing to another user needs root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  // The checks come before the store is read, so the child drops to another user once it has
  // the printer open for reading, as any user may.
  const pid_t child = ForkChild([&] {
    const HANDLE reader = Open(L"Shared");
    // The real, effective and saved user IDs all change, so the child cannot regain root. If the
    // change fails, 99 marks that apart from the check codes.
    return setresuid(65534, 65534, 65534) == 0 ? checks(reader) : 99;
  });
  // The child's code must be 0, meaning every check was refused.
  EXPECT_EQ(WaitChild(child), 0);
}

}  // namespace
}  // namespace platform
