#pragma once
// The job object: the record of one print job that every action works on. Properties keep the
// names scripts and templates know them by; a get returns the value last put. Numbers are
// 32-bit (the component's "long"), times are OLE dates, flags are plain bools.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/job/com_error.h"

class ILog;

class IJob {
 public:
  virtual ~IJob() = default;

  std::int32_t GetSerialNumber() const { return serialNumber_; }
  void PutSerialNumber(std::int32_t value) { serialNumber_ = value; }
  std::int32_t GetSize() const { return size_; }
  void PutSize(std::int32_t value) { size_ = value; }
  std::int32_t GetPriority() const { return priority_; }
  void PutPriority(std::int32_t value) { priority_ = value; }
  std::int32_t GetTotalPages() const { return totalPages_; }
  void PutTotalPages(std::int32_t value) { totalPages_ = value; }
  std::int32_t GetID() const { return id_; }
  void PutID(std::int32_t value) { id_ = value; }

  const std::wstring& GetDriverName() const { return driverName_; }
  void PutDriverName(const std::wstring& value) { driverName_ = value; }
  const std::wstring& GetDataType() const { return dataType_; }
  void PutDataType(const std::wstring& value) { dataType_ = value; }
  const std::wstring& GetNotifyName() const { return notifyName_; }
  void PutNotifyName(const std::wstring& value) { notifyName_ = value; }
  const std::wstring& GetDocument() const { return document_; }
  void PutDocument(const std::wstring& value) { document_ = value; }
  const std::wstring& GetUserName() const { return userName_; }
  void PutUserName(const std::wstring& value) { userName_ = value; }
  const std::wstring& GetMachineName() const { return machineName_; }
  void PutMachineName(const std::wstring& value) { machineName_ = value; }
  const std::wstring& GetPrinterName() const { return printerName_; }
  void PutPrinterName(const std::wstring& value) { printerName_ = value; }
  const std::wstring& GetPrintFilePath() const { return printFilePath_; }
  void PutPrintFilePath(const std::wstring& value) { printFilePath_ = value; }
  const std::wstring& GetPortName() const { return portName_; }
  void PutPortName(const std::wstring& value) { portName_ = value; }

  // An OLE date: days since 1899-12-30, the time of day as the fraction.
  double GetJobTime() const { return jobTime_; }
  void PutJobTime(double value) { jobTime_ = value; }

  bool GetSkipNext() const { return skipNext_; }
  void PutSkipNext(bool value) { skipNext_ = value; }
  bool GetStop() const { return stop_; }
  void PutStop(bool value) { stop_ = value; }

  const std::wstring& GetLastPrinter() const { return lastPrinter_; }
  void PutLastPrinter(const std::wstring& value) { lastPrinter_ = value; }

  // The printers whose Reprint sent the job on to its own printer, the one it was first printed
  // to first; empty for a job printed to its printer directly.
  const std::vector<std::wstring>& GetRoute() const { return route_; }
  void PutRoute(const std::vector<std::wstring>& value) { route_ = value; }

  std::int32_t GetOrientation() const { return orientation_; }
  void PutOrientation(std::int32_t value) { orientation_ = value; }
  std::int32_t GetPaperWidth() const { return paperWidth_; }
  void PutPaperWidth(std::int32_t value) { paperWidth_ = value; }
  std::int32_t GetPaperLength() const { return paperLength_; }
  void PutPaperLength(std::int32_t value) { paperLength_ = value; }
  std::int32_t GetPaperSize() const { return paperSize_; }
  void PutPaperSize(std::int32_t value) { paperSize_ = value; }

  bool GetFailed() const { return failed_; }
  // Every failure put on the job counts. Clearing Failed on purpose (a script that dealt with
  // the failure, any action but a group at its start) marks every failure so far as handled.
  void PutFailed(bool value) {
    failed_ = value;
    if (value) {
      ++failures_;
    } else {
      handled_ = failures_;
    }
  }
  // A group's reset of Failed at its start handles nothing: a Failover or Load Balancing parent
  // takes a mark before a child runs and sees any failure inside it that was not handled,
  // whatever ran after it there.
  void ResetFailedAtGroupStart() { failed_ = false; }
  std::uint32_t FailureMark() const { return failures_; }
  bool FailedSince(std::uint32_t mark) const { return failed_ || failures_ > std::max(mark, handled_); }
  // A parent that dealt with the failures since the mark (a Failover that succeeded with a later
  // child) hides them from its own parent.
  void ForgetFailuresSince(std::uint32_t mark) {
    failures_ = mark;
    handled_ = std::min(handled_, mark);
  }
  std::int32_t GetExceptionCode() const { return exceptionCode_; }
  void PutExceptionCode(std::int32_t value) { exceptionCode_ = value; }
  const std::wstring& GetExceptionDescription() const { return exceptionDescription_; }
  void PutExceptionDescription(const std::wstring& value) { exceptionDescription_ = value; }

  std::int32_t GetCopies() const { return copies_; }
  void PutCopies(std::int32_t value) { copies_ = value; }
  std::int32_t GetPaperSource() const { return paperSource_; }
  void PutPaperSource(std::int32_t value) { paperSource_ = value; }
  bool GetColor() const { return color_; }
  void PutColor(bool value) { color_ = value; }
  bool GetDuplex() const { return duplex_; }
  void PutDuplex(bool value) { duplex_ = value; }

  // The log the job's work writes to; not owned, it must outlive the job.
  ILog* GetLog() const { return log_; }
  void PutLog(ILog* value) { log_ = value; }

  std::int32_t GetExitCode() const { return exitCode_; }
  void PutExitCode(std::int32_t value) { exitCode_ = value; }

 private:
  // A property nobody puts reads as zero, empty, false or no log.
  std::int32_t serialNumber_ = 0;
  std::int32_t size_ = 0;
  std::int32_t priority_ = 0;
  std::int32_t totalPages_ = 0;
  std::int32_t id_ = 0;
  std::wstring driverName_;
  std::wstring dataType_;
  std::wstring notifyName_;
  std::wstring document_;
  std::wstring userName_;
  std::wstring machineName_;
  std::wstring printerName_;
  std::wstring printFilePath_;
  std::wstring portName_;
  double jobTime_ = 0.0;
  bool skipNext_ = false;
  bool stop_ = false;
  std::wstring lastPrinter_;
  std::vector<std::wstring> route_;
  std::int32_t orientation_ = 0;
  std::int32_t paperWidth_ = 0;
  std::int32_t paperLength_ = 0;
  std::int32_t paperSize_ = 0;
  bool failed_ = false;
  std::uint32_t failures_ = 0;
  // The count of failures when Failed was last cleared on purpose.
  std::uint32_t handled_ = 0;
  std::int32_t exceptionCode_ = 0;
  std::wstring exceptionDescription_;
  std::int32_t copies_ = 0;
  std::int32_t paperSource_ = 0;
  bool color_ = false;
  bool duplex_ = false;
  ILog* log_ = nullptr;
  std::int32_t exitCode_ = 0;
};

// A shared reference to a job object. Reaching a property through an empty one raises
// ComError E_POINTER, as a call through a null interface pointer reports.
class JobPtr {
 public:
  JobPtr() = default;
  explicit JobPtr(std::shared_ptr<IJob> job) : job_(std::move(job)) {}

  IJob* operator->() const {
    if (!job_) throw ComError{platform::E_POINTER};
    return job_.get();
  }
  IJob& operator*() const { return *operator->(); }
  explicit operator bool() const { return job_ != nullptr; }
  void Release() { job_.reset(); }

 private:
  std::shared_ptr<IJob> job_;
};

// The ProgID under which the job object is registered.
inline constexpr const wchar_t* kJobProgId = L"vljob.job";

// Creates the object registered under the ProgID (compared without regard to ASCII case).
// An unknown ProgID, or a registered factory that fails, gives an empty JobPtr with the
// thread's last error set.
JobPtr CreateJobObject(const std::wstring& progId);

// Replaces what creating "vljob.job" makes (null restores the plain job object); a factory
// that returns null must set the last error. Returns the previous factory.
using JobFactory = std::function<std::shared_ptr<IJob>()>;
JobFactory SetJobFactory(JobFactory factory);
