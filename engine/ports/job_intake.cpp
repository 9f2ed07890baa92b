// Job intake: a job found in the spooler has its data copied from the port's pipe to a spool
// file in the raw folder, becomes a job object and goes through the Before list, the port's
// own list and the After list. Job-supplied texts are only copied into the job object.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/cominitializer.h"
#include "base/event.h"
#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/security_attributes.h"
#include "base/smarthandle.h"
#include "base/stringtools.h"
#include "engine/config/ports.h"
#include "engine/job/job_time.h"
#include "engine/job/jobinfo2wrapper.h"
#include "engine/ports/error_bursts.h"
#include "engine/ports/handed_job_file.h"
#include "engine/ports/job_search.h"
#include "engine/ports/job_taking.h"
#include "engine/ports/kept_jobs.h"
#include "engine/ports/left_spool_files.h"
#include "engine/ports/listener_failures.h"
#include "engine/ports/named_pipe_virtual_printer.h"
#include "engine/ports/taken_jobs.h"
#include "engine/printing/printers.h"
#include "platform/clock.h"
#include "platform/files/drive_folders.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/held_file.h"
#include "platform/handle.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {

// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";
// Larger than the pipe's own buffers: a read takes whatever the socket holds, and fewer, larger
// writes keep the copy of a large job to its spool file cheap.
constexpr platform::DWORD kReadBlock = 1 << 20;
constexpr int kOpenTries = 299;
constexpr platform::DWORD kOpenPause = 100;
constexpr std::chrono::seconds kDrainBound{5};
constexpr std::chrono::milliseconds kBusyDrainBound{250};
constexpr long long kDrainLook = 50;  // ms between looks whether other clients wait
constexpr platform::DWORD kDrainBlock = 1 << 16;

// Reads the pipe to its end (the client closing its end, or no client at all) into the file;
// returns the bytes received.
std::uint64_t CopyToSpoolFile(platform::HANDLE pipe, platform::HANDLE file) {
  std::vector<char> buffer(kReadBlock);
  std::uint64_t received = 0;
  for (;;) {
    platform::DWORD read = 0;
    if (!platform::ReadFile(pipe, buffer.data(), kReadBlock, &read, nullptr)) {
      if (read == 0) return received;
      throw Win32Exception(207, kSource);
    }
    platform::DWORD written = 0;
    if (!platform::WriteFile(file, buffer.data(), read, &written, nullptr)) throw Win32Exception(199, kSource);
    received += read;
  }
}

// Reads what the client sends and drops it, so that a program printing a job that cannot be
// taken is not left waiting; the bytes dropped, or nothing when no client is connected. The
// client keeps a pipe instance meanwhile, so one that sends nothing, or sends without end, is
// read for kDrainBound at most and then dropped, for kBusyDrainBound only while other clients
// wait for an instance. A small buffer serves: many such clients at once must cost little.
std::optional<std::uint64_t> Drain(platform::HANDLE pipe) {
  // A wake after a time-out finds nobody connected, while the listener's connect may still be
  // pending on the pipe: there is nothing to read then.
  platform::DWORD client = 0;
  if (!platform::GetNamedPipeClientProcessId(pipe, &client)) return std::nullopt;
  std::vector<char> buffer(kDrainBlock);
  const Event readDone(false);
  const auto began = std::chrono::steady_clock::now();
  const auto leftNow = [&] {
    const auto bound = platform::NamedPipeClientsWaiting(pipe) ? kBusyDrainBound : kDrainBound;
    return std::chrono::ceil<std::chrono::milliseconds>(began + bound - std::chrono::steady_clock::now()).count();
  };
  std::uint64_t dropped = 0;
  for (;;) {
    if (leftNow() <= 0) return dropped;
    platform::OVERLAPPED overlapped{};
    overlapped.hEvent = readDone.GetHandle();
    platform::DWORD read = 0;
    if (!platform::ReadFile(pipe, buffer.data(), kDrainBlock, &read, &overlapped)) {
      const platform::DWORD error = platform::GetLastError();
      if (error == platform::ERROR_PIPE_LISTENING && dropped == 0) return std::nullopt;
      if (error != platform::ERROR_IO_PENDING) return dropped;
      for (platform::DWORD woken = platform::WAIT_TIMEOUT; woken != platform::WAIT_OBJECT_0;) {
        const long long left = leftNow();
        woken = left <= 0 ? platform::WAIT_TIMEOUT
                          : platform::WaitForSingleObject(readDone.GetHandle(),
                                                          static_cast<platform::DWORD>(std::min(left, kDrainLook)));
        if (left <= 0 || (woken != platform::WAIT_OBJECT_0 && woken != platform::WAIT_TIMEOUT)) {
          platform::CancelIo(pipe);
          return dropped;
        }
      }
      if (!platform::GetOverlappedResult(pipe, &overlapped, &read, 0)) return dropped;
    }
    if (read == 0) return dropped;
    dropped += read;
  }
}

// The job's data as a new file at path, on the disk before the job is confirmed: the spooler's
// own spool file where the spooler handed it over (a copy of any other file handed), else the
// bytes read from the pipe; returns the bytes received. A failure leaves nothing at path that
// this made.
std::uint64_t TakeJobData(platform::HANDLE pipe, const std::wstring& path, const JobInfo2Wrapper& job) {
  std::uint64_t received = 0;
  if (platform::ReceiveNamedPipeFile(pipe, path, job.GetNumber(L"JobID"), job.GetNumber(L"Size"), &received))
    return received;
  // Bytes come, or none: after a time-out no client is connected.
  const platform::DWORD error = platform::GetLastError();
  if (error != platform::ERROR_NOT_SUPPORTED && error != platform::ERROR_PIPE_LISTENING)
    throw Win32Exception(error, 187, kSource);
  // What users printed is the service's alone, as the spooler's own files are.
  const SecurityAttributes serviceOnly(kAdministratorsOnlySecurity);
  const SmartHandle file(platform::CreateFileW(path, platform::GENERIC_WRITE, 0, serviceOnly.Get(),
                                               platform::CREATE_NEW, platform::FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.IsInvalid()) throw Win32Exception(187, kSource);
  try {
    received = CopyToSpoolFile(pipe, file.Get());
    if (received != 0 && (!platform::FlushFileBuffers(file.Get()) || !platform::FlushFolderOf(path)))
      throw Win32Exception(199, kSource);
  } catch (...) {
    platform::DeleteFileW(path);
    throw;
  }
  return received;
}

platform::HANDLE OpenJobFile(const std::wstring& path) {
  for (int attempt = 0; attempt < kOpenTries; ++attempt) {
    const platform::HANDLE file = platform::CreateFileW(path, platform::GENERIC_READ | platform::GENERIC_WRITE, 0,
                                                        nullptr, platform::OPEN_EXISTING, 0, nullptr);
    if (file != platform::INVALID_HANDLE_VALUE) return file;
    if (platform::GetLastError() != platform::ERROR_SHARING_VIOLATION) throw Win32Exception(481, kSource);
    platform::Sleep(kOpenPause);
  }
  throw Exception((L"Timeout waiting to open job file: " + path).c_str(), 488, kSource);
}

// The job object's properties from the job's fields: numbers as _wtol reads them (0 for a
// field that is absent), pages and copies at least 1, the size of the spool file when the
// spooler gave none.
void PutFields(IJob& job, const JobInfo2Wrapper& fields, const std::wstring& path, platform::HANDLE file) {
  const auto number = [&](const wchar_t* name) { return ToLong(fields.Get(name)); };
  job.PutLog(&Log::Instance());
  job.PutStop(false);
  job.PutSkipNext(false);
  job.PutDataType(fields.Get(L"DataType"));
  job.PutJobTime(LocalTimeNow());
  job.PutSerialNumber(number(L"SerialNumber"));
  job.PutDocument(fields.Get(L"Document"));
  job.PutDriverName(fields.Get(L"DriverName"));
  job.PutSize(number(L"Size"));
  job.PutTotalPages(number(L"TotalPages"));
  if (job.GetTotalPages() == 0) job.PutTotalPages(1);
  job.PutUserName(fields.Get(L"UserName"));
  job.PutMachineName(fields.Get(L"MachineName"));
  job.PutNotifyName(fields.Get(L"NotifyName"));
  job.PutPortName(fields.Get(L"PortName"));
  job.PutPrinterName(fields.Get(L"PrinterName"));
  job.PutRoute(fields.Route());
  job.PutPrintFilePath(path);
  job.PutPriority(number(L"Priority"));
  job.PutID(number(L"JobID"));
  job.PutOrientation(number(L"Orientation"));
  job.PutPaperWidth(number(L"PaperWidth"));
  job.PutPaperLength(number(L"PaperLength"));
  job.PutPaperSize(number(L"PaperSize"));
  job.PutCopies(number(L"Copies"));
  if (job.GetCopies() == 0) job.PutCopies(1);
  job.PutPaperSource(number(L"PaperSource"));
  job.PutColor(fields.Get(L"Color") == L"2");
  const std::wstring duplex = fields.Get(L"Duplex");
  if (duplex == L"2" || duplex == L"3") job.PutDuplex(true);
  if (job.GetSize() == 0) {
    platform::LARGE_INTEGER size;
    if (platform::GetFileSizeEx(file, &size)) job.PutSize(static_cast<std::int32_t>(size.QuadPart & 0xFFFFFFFF));
  }
}

}  // namespace

void NamedPipeVirtualPrinter::ReceiveFile(platform::HANDLE pipe, const std::wstring& portName,
                                          std::optional<MutexLock>& turn, const std::function<void()>& beforeDrain) {
  // The job's paths, its actions' included, map by the drive table in force when it came.
  const platform::DriveFoldersHold drives;
  // A client whose process cannot be told (0) may take any printing job of the port.
  platform::DWORD client = 0;
  if (!platform::GetNamedPipeClientProcessId(pipe, &client)) client = 0;
  FoundJob found;
  std::unique_ptr<HandedJobFile> handed;
  try {
    if (const platform::DWORD handedJob = HandedJobFile::HandedJob(pipe)) {
      // The client names its job by the spool file it handed over: the file is placed, which
      // waits for the disk, while the job's record is looked for beside it. Its name is read
      // from the store first, which the search then has to itself.
      const std::wstring handedPath = HandedJobFile::FreeName(handedJob);
      JobSearchAside search(portName, client);
      handed = HandedJobFile::Place(pipe, handedPath, handedJob);
      found = search.Result();
    } else {
      found = FindJob(FindPrintersForPort(portName), portName, client);
    }
  } catch (...) {
    handed.reset();
    beforeDrain();
    turn.reset();
    Drain(pipe);
    throw;
  }
  if (!found) {
    handed.reset();
    beforeDrain();
    turn.reset();
    if (const auto dropped = Drain(pipe)) {
      const std::wstring notFound = L"No printing job found in the spooler for port " + portName;
      LogConnectionError(notFound,
                         notFound + L"; the " + std::to_wstring(*dropped) + L" bytes received were discarded");
    }
    return;
  }
  const std::shared_ptr<JobInfo2Wrapper>& job = found.fields;

  std::wstring path;
  std::uint64_t received = 0;
  if (handed && handed->IsDataOf(*job)) {
    path = handed->Path();
    received = handed->Size();
    handed->Take();
  } else {
    handed.reset();  // what the client handed over is still on the pipe: it is received as any job's
    const std::wstring rawFolder = GetRegistryString(L"RawFolder");
    path = FreeJobFileName(rawFolder, job->Get(L"JobID"));
    if (path.empty()) throw Win32Exception(181, kSource);
    try {
      received = TakeJobData(pipe, path, *job);
    } catch (...) {
      // Not confirmed: the spooler still holds the job and sends it again, its status saying why.
      platform::RefuseNamedPipeData(pipe, LogJobNotTaken(job->Get(L"JobID"), job->Get(L"PrinterName"), rawFolder));
      return;
    }
  }
  // Named before the job is confirmed: keeping it after a failure must not need what may fail
  // then.
  std::wstring jobId;
  std::wstring printer;
  try {
    jobId = job->Get(L"JobID");
    printer = job->Get(L"PrinterName");
  } catch (...) {
    platform::DeleteFileW(path);  // not confirmed: the spooler sends it again
    throw;
  }
  // The job is safe on the disk (or had no byte to keep): the spooler may count it printed and
  // drop its own copy, also when its client ends before it hears the confirmation.
  const DrawnSerialNumber serial = MarkJobTaken(found, received != 0);
  platform::ConfirmNamedPipeData(pipe);
  NoteJobTaken(portName);
  if (received == 0) {
    platform::DeleteFileW(path);
    return;
  }
  platform::UniqueFd done;
  try {
    job->Set(L"PrintFilePath", path);
    done = ProcessFile(*job, serial);
  } catch (...) {
    // The file is the job's only copy now, also when what failed was not the job's actions
    // (memory ran out): no action has run on it.
    LogProcessingFailure();
    KeepFailedJob(path, nullptr, jobId, printer);
  }
  // The job's actions may have changed a wish (a job held for later, a store released): the
  // next listener waits for what the wishes are now.
  if (const auto context = Context()) context->TimeoutWishesChanged();
  // The next job need not wait while this one's file goes.
  turn.reset();
  if (done.Valid()) platform::DeleteHeldFile(path, done);
}

// The job's file is its only copy: a job that ends failed, or never got to run its actions, keeps
// it; one whose actions succeeded leaves nothing behind.
platform::UniqueFd NamedPipeVirtualPrinter::ProcessFile(JobInfo2Wrapper fields, const DrawnSerialNumber& serial) {
  const std::wstring path = fields.Get(L"PrintFilePath");
  // Held by what it is: the actions may move it away, and another job be given its name.
  platform::UniqueFd jobFile = platform::HoldFile(path);
  bool failed = true;
  try {
    // No action runs on a file that cannot be told from another put in its place later.
    if (!jobFile.Valid()) throw Win32Exception(241, kSource);
    const ComInitializer com;
    SmartHandle file(OpenJobFile(path));
    fields.SetSerialNumber(serial.Take());
    JobPtr job = CreateJobObject(kJobProgId);
    if (!job) throw Win32Exception(381, kSource);
    PutFields(*job, fields, path, file.Get());
    file.Reset(platform::INVALID_HANDLE_VALUE);
    // A failure counts once its lists are done unless FailOver or Load Balancing dealt with it,
    // also when a later list's reset of Failed hid it.
    const std::uint32_t mark = job->FailureMark();
    Run(job);
    failed = job->FailedSince(mark);
  } catch (...) {
    LogProcessingFailure();
  }
  if (!failed) return jobFile;
  KeepFailedJob(path, jobFile.Valid() ? &jobFile : nullptr, fields.Get(L"JobID"), fields.Get(L"PrinterName"));
  return {};
}

void NamedPipeVirtualPrinter::Run(JobPtr& job) {
  // The lists in force when the job began serve it to its end, also across a reload.
  const std::shared_ptr<Ports> context = Context();
  context->before.Run(job, false);
  list.Run(job, context->after.IsEmpty());
  context->after.Run(job, true);
}
