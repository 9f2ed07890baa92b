/*
 * Tests JobInfo2Wrapper, which is built around a GetJob-style function. On Load it fills a table
 * of text fields, keyed by name, from the job record that function returns, the job's device
 * settings, and the spool path and port passed in. The fixture adds a printer on the FILE: port.
 * Real jobs are printed to it, paused so they stay queued while being loaded, then cancelled.
 * StandInGetJob returns a record the test fills in itself, and FailingGetJob makes every call
 * fail, so field handling and exception messages can be checked without a real job.
 */
#include "engine/job/jobinfo2wrapper.h"

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/spooler/names.h"
#include "printing_fixture.h"

namespace {

using namespace platform;

// Fields are compared as UTF-8 so that a mismatch prints readable text in the failure message.
std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

// What the stand-in spooler hands back, for jobs that the real one cannot make.
JOB_INFO_2W standInRecord;
// Ignores the handle and job id and always succeeds, copying whatever the test last put in
// standInRecord.
BOOL StandInGetJob(HANDLE, DWORD, JOB_INFO_2W& job) {
  job = standInRecord;
  return true;
}
// Every call fails with ERROR_INVALID_PARAMETER as the last error, which Load must turn into a
// Win32Exception carrying that code.
BOOL FailingGetJob(HANDLE, DWORD, JOB_INFO_2W&) { return Fail(ERROR_INVALID_PARAMETER, false); }

class JobInfo2WrapperTest : public PrintingTest {
 protected:
  JobInfo2WrapperTest() {
    // Every test gets a printer named Archive on the FILE: port to print real jobs to.
    AddPort(L"FILE:");
    AddPrinter(L"Archive", L"FILE:");
  }

  // Loads a job of Archive printed through a handle opened with the defaults. Paused, the job
  // stays in the queue once its document has ended, as a job waiting for its port; it is
  // cancelled once loaded.
  static void LoadHeldJob(JobInfo2Wrapper& wrapper, const PRINTER_DEFAULTSW& defaults, JOB_INFO_2W& job,
                          const std::wstring& spoolPath, const std::wstring& port) {
    HANDLE printer = nullptr;
    // An ASSERT here returns only from this helper, so the calling test goes on to check the
    // fields of an unloaded wrapper and fails there too.
    ASSERT_TRUE(OpenPrinterW(L"Archive", &printer, &defaults));
    // The five bytes of data written here are what the Size field later reads back as 5.
    job.JobId = StartJob(printer, "12345", L"report.doc");
    // Pausing before EndDocPrinter keeps the finished job queued, so the wrapper can still find it
    // by id.
    ASSERT_TRUE(SetJobW(printer, job.JobId, 0, nullptr, JOB_CONTROL_PAUSE));
    ASSERT_TRUE(EndDocPrinter(printer));
    EXPECT_TRUE(wrapper.Load(L"Archive", job, spoolPath, port));
    // Cancelling removes the job so that no test leaves work in Archive's queue.
    SetJobW(printer, job.JobId, 0, nullptr, JOB_CONTROL_CANCEL);
    ClosePrinter(printer);
  }

  static void ExpectFields(const JobInfo2Wrapper& wrapper,
                           const std::vector<std::pair<std::wstring, std::wstring>>& expected) {
    // The field name is streamed with each mismatch to show which field differed.
    for (const auto& [name, text] : expected) EXPECT_EQ(Narrow(wrapper.Get(name)), Narrow(text)) << Narrow(name);
  }
};

TEST_F(JobInfo2WrapperTest, LoadsTheSpoolersRecordAndSettings) {
  // Each setting is a standard Windows constant, and the expected fields below are their numeric
  // values, such as DMPAPER_A4 as 9 and DMBIN_AUTO as 7.
  DEVMODEW settings;
  settings.dmOrientation = DMORIENT_LANDSCAPE;
  settings.dmPaperSize = DMPAPER_A4;
  // A width of -1 comes back as 4294967295, so the wrapper writes this field as an unsigned 32-bit
  // number.
  settings.dmPaperWidth = -1;
  settings.dmPaperLength = 2970;
  settings.dmCopies = 2;
  settings.dmDefaultSource = DMBIN_AUTO;
  settings.dmColor = DMCOLOR_COLOR;
  settings.dmDuplex = DMDUP_HORIZONTAL;
  JobInfo2Wrapper wrapper(&GetJobW);
  JOB_INFO_2W job;
  // The spool path and port come from Load's arguments rather than from the spooler's record, as
  // PrintFilePath and PortName show.
  LoadHeldJob(wrapper, {L"", settings, PRINTER_ACCESS_USE}, job, L"C:\\spool\\1.spl", L"\\\\.\\pipe\\port");

  ExpectFields(wrapper, {
                            {L"PrinterName", L"Archive"},
                            {L"MachineName", spooler::CallingMachineName()},
                            {L"Document", L"report.doc"},
                            {L"UserName", spooler::CallingUserName()},
                            {L"NotifyName", spooler::CallingUserName()},
                            {L"DataType", L"RAW"},
                            {L"PrintProcessor", L"WinPrint"},
                            {L"Parameters", L""},
                            {L"DriverName", kDriver},
                            {L"StatusText", L""},
                            {L"PortName", L"\\\\.\\pipe\\port"},
                            {L"TotalPages", L"1"},
                            {L"Size", L"5"},
                            {L"JobID", std::to_wstring(job.JobId)},
                            {L"Priority", L"1"},
                            {L"Status", L"1"},
                            {L"PrintFilePath", L"C:\\spool\\1.spl"},
                            {L"Orientation", L"2"},
                            {L"PaperSize", L"9"},
                            {L"PaperWidth", L"4294967295"},
                            {L"PaperLength", L"2970"},
                            {L"Copies", L"2"},
                            {L"PaperSource", L"7"},
                            {L"Color", L"2"},
                            {L"Duplex", L"3"},
                        });
}

// The printer's printing preferences, changed as the console's dialog changes them, are what a
// job printed without settings of its own reads: the spooler gives it the printer's defaults.
TEST_F(JobInfo2WrapperTest, AJobPrintedWithoutSettingsReadsThePrintersPreferences) {
  // Administer access is requested because changing the printer's level-2 record with SetPrinterW
  // requires it.
  HANDLE printer = Open(L"Archive", PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER);
  PRINTER_INFO_2W record;
  ASSERT_TRUE(GetPrinterW(printer, record));
  record.pDevMode->dmPaperSize = DMPAPER_LETTER;
  record.pDevMode->dmPaperWidth = 2159;
  record.pDevMode->dmPaperLength = 2794;
  record.pDevMode->dmOrientation = DMORIENT_LANDSCAPE;
  record.pDevMode->dmDuplex = DMDUP_VERTICAL;
  record.pDevMode->dmCopies = 3;
  record.pDevMode->dmColor = DMCOLOR_MONOCHROME;
  ASSERT_TRUE(SetPrinterW(printer, 2, &record, 0)) << GetLastError();
  ClosePrinter(printer);

  JobInfo2Wrapper wrapper(&GetJobW);
  JOB_INFO_2W job;
  // The defaults carry no device settings, so the spooler gives the job the printer preferences
  // set above, and the spool path and port are left empty.
  LoadHeldJob(wrapper, {L"", std::nullopt, PRINTER_ACCESS_USE}, job, L"", L"");
  ExpectFields(wrapper, {{L"PaperSize", L"1"},
                         {L"PaperWidth", L"2159"},
                         {L"PaperLength", L"2794"},
                         {L"Orientation", L"2"},
                         {L"Duplex", L"2"},
                         {L"Copies", L"3"},
                         {L"Color", L"1"}});
}

TEST_F(JobInfo2WrapperTest, AJobWithoutSettingsHasNoSettingsFields) {
  // The value-initialized record has a null pDevMode, so Load has no settings to read. Every
  // settings field stays empty while Document and JobID still come through.
  standInRecord = JOB_INFO_2W{};
  standInRecord.JobId = 7;
  standInRecord.pDocument = L"doc";
  JobInfo2Wrapper wrapper(&StandInGetJob);
  wrapper.Load(L"Archive", standInRecord, L"spool", L"port");
  EXPECT_EQ(wrapper.Get(L"Document"), L"doc");
  EXPECT_EQ(wrapper.Get(L"JobID"), L"7");
  for (const wchar_t* name :
       {L"Orientation", L"PaperSize", L"PaperWidth", L"PaperLength", L"Copies", L"PaperSource", L"Color", L"Duplex"}) {
    EXPECT_EQ(wrapper.Get(name), L"") << Narrow(name);
  }
}

TEST_F(JobInfo2WrapperTest, FieldsAreSetAndReadByName) {
  JobInfo2Wrapper wrapper(&StandInGetJob);
  // An unknown name reads as empty rather than throwing.
  EXPECT_EQ(wrapper.Get(L"Foo"), L"");
  wrapper.Set(L"Foo", L"one");
  // A second Set replaces the first value. Names are matched case-sensitively, so foo is a
  // different field from Foo.
  wrapper.Set(L"Foo", L"two");
  EXPECT_EQ(wrapper.Get(L"Foo"), L"two");
  EXPECT_EQ(wrapper.Get(L"foo"), L"");
  // SetSerialNumber stores -1 as 4294967295, the same unsigned 32-bit text as the paper width
  // above.
  wrapper.SetSerialNumber(-1);
  EXPECT_EQ(wrapper.Get(L"SerialNumber"), L"4294967295");
  // A copy holds its own fields.
  JobInfo2Wrapper copy = wrapper;
  copy.SetNumber(L"Foo", 3);
  EXPECT_EQ(copy.Get(L"Foo"), L"3");
  EXPECT_EQ(wrapper.Get(L"Foo"), L"two");
}

TEST_F(JobInfo2WrapperTest, FailuresSayWhere) {
  try {
    // A null function is refused at construction with an Exception whose message ends with a
    // source tag in parentheses.
    JobInfo2Wrapper wrapper(nullptr);
    ADD_FAILURE() << "a wrapper without a function";
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetMessage(), L"Invalid GetJob function pointer (jobinfo2wrapper.cpp-11)");
  }
  JOB_INFO_2W job;
  job.JobId = 99;
  try {
    // The failing function's error code passes through to the Win32Exception. Its message carries
    // a source tag spaced differently from the plain Exception's.
    JobInfo2Wrapper(&FailingGetJob).Load(L"Archive", job, L"", L"");
    ADD_FAILURE() << "no error from a failing spooler";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(e.GetErrorCode(), ERROR_INVALID_PARAMETER);
    EXPECT_NE(Narrow(e.GetMessage()).find("(jobinfo2wrapper.cpp - 35)"), std::string::npos) << Narrow(e.GetMessage());
  }
  // A job the printer does not have, through the real spooler.
  EXPECT_THROW(JobInfo2Wrapper(&GetJobW).Load(L"Archive", job, L"", L""), Win32Exception);
  try {
    // A printer name the spooler does not know surfaces as ERROR_INVALID_PRINTER_NAME.
    JobInfo2Wrapper(&GetJobW).Load(L"Missing", job, L"", L"");
    ADD_FAILURE() << "no error for a missing printer";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(e.GetErrorCode(), ERROR_INVALID_PRINTER_NAME);
  }
}

}  // namespace
