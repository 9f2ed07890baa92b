#include "console/servicelink/pipecontrolmessenger.h"

#include <array>

#include "base/exception.h"
#include "base/server_pipe.h"
#include "console/servicelink/service_events.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/io.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {

constexpr int kPauseSteps = 10;
constexpr platform::DWORD kPauseStepMs = 100;
// The service writes an entry's records one after another: a continuation that has not come in
// this time is not coming, and the entry is shown as it came.
constexpr platform::DWORD kContinuationWaitMs = 200;

bool Continues(const std::u16string& units) { return !units.empty() && units[0] == kLogPipeContinuationMark; }

}  // namespace

PipeControlMessenger::~PipeControlMessenger() { StopAndWait(); }

void PipeControlMessenger::Post(std::wstring text) {
  if (!text.empty() && text.back() < L' ') text.pop_back();
  PostServiceEvent(Target(), EVT_SERVICE_LOG_LINE, wxString(text));
}

platform::DWORD PipeControlMessenger::Run() {
  Post(L"Connecting to Velloran service");
  while (!StopRequested()) {
    try {
      ConnectAndRead();
    } catch (const Exception& e) {
      Post(e.GetMessage());
      // A lasting failure must not spin: the next attempt keeps the usual pace.
      PauseBetweenAttempts();
    } catch (...) {
      Post(L"Exception reading server log.");
      PauseBetweenAttempts();
    }
  }
  ClosePipe();
  clientConnect_.reset();
  return 0;
}

void PipeControlMessenger::ConnectAndRead() {
  if (!clientConnect_) clientConnect_ = std::make_unique<EventClientConnect>();
  clientConnect_->Set();
  pipe_ = platform::CreateFileW(kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                                platform::OPEN_EXISTING, platform::FILE_FLAG_OVERLAPPED, nullptr);
  if (platform::IsNoHandle(pipe_)) {
    const bool busy = platform::GetLastError() == platform::ERROR_PIPE_BUSY;
    pipe_ = platform::INVALID_HANDLE_VALUE;
    Post(L".");
    PauseBetweenAttempts(busy);
    return;
  }
  Post(L"Connected to Velloran service");
  const bool readAny = ReadLoop();
  // A service that stopped may be started again at once: the event tells the start to wait for
  // this console, whose next attempt follows now; a connection that brought nothing is not
  // tried again at once, so that it cannot spin.
  clientConnect_->Set();
  if (!readAny) PauseBetweenAttempts();
}

bool PipeControlMessenger::ReadLoop() {
  bool readAny = false;
  LogPipeRecord record{};
  std::optional<std::u16string> held;  // an entry that the next record may continue
  bool disconnected = false;
  while (!StopRequested()) {
    platform::OVERLAPPED overlapped{};
    platform::DWORD transferred = 0;
    if (!platform::ReadFile(pipe_, record.data(), static_cast<platform::DWORD>(kLogPipeRecordSize), nullptr,
                            &overlapped) &&
        platform::GetLastError() != platform::ERROR_IO_PENDING) {
      disconnected = true;
      break;
    }
    if (WaitForRecord(held) == platform::WAIT_FAILED) {
      platform::CancelIo(pipe_);
      platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 1);
      break;
    }
    if (!platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 0)) {
      // A read still pending here was ended by the stop: it must be over before its buffer goes.
      platform::CancelIo(pipe_);
      platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 1);
      disconnected = true;
      break;
    }
    // Records arrive whole; a short one is completed with zeros so no older text shows.
    std::fill(record.begin() + transferred, record.end(), 0);
    readAny = true;
    const std::u16string units = LogPipeRecordUnits(record);
    if (held && Continues(units)) {
      held->append(units, 1);
    } else {
      PostEntry(held);
      held = units;
    }
    if (!MayBeContinued(units.size())) PostEntry(held);
  }
  PostEntry(held);
  if (disconnected) Post(L"Velloran server disconnected.");
  ClosePipe();
  return readAny;
}

platform::DWORD PipeControlMessenger::WaitForRecord(std::optional<std::u16string>& held) {
  const std::array<platform::HANDLE, 2> handles{pipe_, StopEvent()};
  for (;;) {
    const platform::DWORD woken =
        platform::WaitForMultipleObjects(2, handles.data(), 0, held ? kContinuationWaitMs : platform::INFINITE);
    if (woken != platform::WAIT_TIMEOUT) return woken;
    PostEntry(held);
  }
}

void PipeControlMessenger::PostEntry(std::optional<std::u16string>& held) {
  if (!held) return;
  Post(platform::Utf16ToWide(*held));
  held.reset();
}

void PipeControlMessenger::PauseBetweenAttempts(bool busy) {
  for (int step = 0; step < kPauseSteps && !StopRequested(); ++step) {
    // Another reader holds the pipe: the pause ends as soon as the service lets its instance
    // go, so that no more entries pass unread than the one that finds the reader gone.
    if (busy && platform::WaitNamedPipeW(kLogPipeName, kPauseStepMs)) return;
    if (!busy || platform::GetLastError() != platform::ERROR_SEM_TIMEOUT) platform::Sleep(kPauseStepMs);
  }
}

void PipeControlMessenger::ClosePipe() {
  if (platform::IsNoHandle(pipe_)) return;
  platform::CloseHandle(pipe_);
  pipe_ = platform::INVALID_HANDLE_VALUE;
}
