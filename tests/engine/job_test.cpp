/*
 * Checks the job object made by CreateJobObject. Every property must return what was last put, and
 * properties never put read as zero, empty or null. Copies of a JobPtr share one object, and
 * calling through an emptied JobPtr throws a ComError. Creation fails with the last error set,
 * both for an unknown ProgId and when the factory installed by SetJobFactory fails. The factory
 * test restores the previous factory so that later tests create real jobs again.
 */
#include "engine/job/job.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"

namespace {

TEST(JobObject, EveryPropertyReadsBackWhatWasPut) {
  JobPtr job = CreateJobObject(L"vljob.job");
  ASSERT_TRUE(job);
  // The log pointer is only stored and compared by identity here, never called, so any distinct
  // non-null address will do.
  ILog* log = reinterpret_cast<ILog*>(0x1000);

  job->PutSerialNumber(42);
  // A negative size and a fractional job time show that signed and floating values come back
  // exactly, without being clamped or rounded.
  job->PutSize(-1);
  job->PutPriority(3);
  job->PutTotalPages(7);
  job->PutID(9);
  job->PutDriverName(L"driver");
  job->PutDataType(L"RAW");
  job->PutNotifyName(L"notify");
  job->PutDocument(L"doc");
  job->PutUserName(L"user");
  job->PutMachineName(L"machine");
  job->PutPrinterName(L"printer");
  job->PutPrintFilePath(L"C:\\spool\\TAV1.tmp");
  job->PutPortName(L"port");
  job->PutJobTime(46088.25);
  job->PutSkipNext(true);
  job->PutStop(true);
  job->PutLastPrinter(L"last");
  job->PutOrientation(2);
  job->PutPaperWidth(2100);
  job->PutPaperLength(2970);
  job->PutPaperSize(9);
  job->PutFailed(true);
  job->PutExceptionCode(5);
  job->PutExceptionDescription(L"boom");
  job->PutCopies(2);
  job->PutPaperSource(15);
  job->PutColor(true);
  job->PutDuplex(true);
  job->PutLog(log);
  job->PutExitCode(-3);

  EXPECT_EQ(job->GetSerialNumber(), 42);
  EXPECT_EQ(job->GetSize(), -1);
  EXPECT_EQ(job->GetPriority(), 3);
  EXPECT_EQ(job->GetTotalPages(), 7);
  EXPECT_EQ(job->GetID(), 9);
  EXPECT_EQ(job->GetDriverName(), L"driver");
  EXPECT_EQ(job->GetDataType(), L"RAW");
  EXPECT_EQ(job->GetNotifyName(), L"notify");
  EXPECT_EQ(job->GetDocument(), L"doc");
  EXPECT_EQ(job->GetUserName(), L"user");
  EXPECT_EQ(job->GetMachineName(), L"machine");
  EXPECT_EQ(job->GetPrinterName(), L"printer");
  EXPECT_EQ(job->GetPrintFilePath(), L"C:\\spool\\TAV1.tmp");
  EXPECT_EQ(job->GetPortName(), L"port");
  EXPECT_DOUBLE_EQ(job->GetJobTime(), 46088.25);
  EXPECT_TRUE(job->GetSkipNext());
  EXPECT_TRUE(job->GetStop());
  EXPECT_EQ(job->GetLastPrinter(), L"last");
  EXPECT_EQ(job->GetOrientation(), 2);
  EXPECT_EQ(job->GetPaperWidth(), 2100);
  EXPECT_EQ(job->GetPaperLength(), 2970);
  EXPECT_EQ(job->GetPaperSize(), 9);
  EXPECT_TRUE(job->GetFailed());
  EXPECT_EQ(job->GetExceptionCode(), 5);
  EXPECT_EQ(job->GetExceptionDescription(), L"boom");
  EXPECT_EQ(job->GetCopies(), 2);
  EXPECT_EQ(job->GetPaperSource(), 15);
  EXPECT_TRUE(job->GetColor());
  EXPECT_TRUE(job->GetDuplex());
  EXPECT_EQ(job->GetLog(), log);
  EXPECT_EQ(job->GetExitCode(), -3);

  // Putting false after true must also read back, which shows the flag is stored on each put
  // rather than latched once set.
  job->PutStop(false);
  EXPECT_FALSE(job->GetStop());
}

TEST(JobObject, PropertiesNobodyPutReadEmpty) {
  // The ProgId is spelled in a different case from the first test, and both spellings create a
  // job.
  JobPtr job = CreateJobObject(L"VLJob.Job");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->GetSerialNumber(), 0);
  EXPECT_EQ(job->GetLastPrinter(), L"");
  EXPECT_FALSE(job->GetFailed());
  EXPECT_EQ(job->GetLog(), nullptr);
}

TEST(JobObject, CopiesOfThePointerShareOneObject) {
  JobPtr job = CreateJobObject(kJobProgId);
  JobPtr copy = job;
  copy->PutFailed(true);
  EXPECT_TRUE(job->GetFailed());
}

TEST(JobObject, AnEmptyPointerRaisesEPointer) {
  JobPtr job = CreateJobObject(kJobProgId);
  // Release leaves the pointer empty, so the arrow operator must throw a ComError carrying
  // E_POINTER instead of dereferencing null.
  job.Release();
  try {
    job->GetSerialNumber();
    FAIL() << "no error raised";
  } catch (const ComError& error) {
    EXPECT_EQ(static_cast<std::uint32_t>(error.code), 0x80004003u);
  }
}

TEST(JobObject, AnUnknownProgIdFailsWithTheLastErrorSet) {
  // Clearing the last error first shows that the nonzero value afterwards comes from the failed
  // creation.
  platform::SetLastError(0);
  EXPECT_FALSE(CreateJobObject(L"vljob.other"));
  EXPECT_NE(platform::GetLastError(), 0u);
}

TEST(JobObject, AFailingFactoryMakesCreationFail) {
  // SetJobFactory returns the factory it replaces. This factory reports ERROR_ACCESS_DENIED
  // through the last error and yields an empty pointer, which CreateJobObject must pass on as a
  // failure.
  const JobFactory previous =
      SetJobFactory([] { return platform::Fail(platform::ERROR_ACCESS_DENIED, std::shared_ptr<IJob>()); });
  EXPECT_FALSE(CreateJobObject(kJobProgId));
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_ACCESS_DENIED);
  // Restoring the previous factory keeps later tests creating real jobs, as the next check
  // confirms.
  SetJobFactory(previous);
  EXPECT_TRUE(CreateJobObject(kJobProgId));
}

}  // namespace
