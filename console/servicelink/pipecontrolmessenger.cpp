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

constexpr size_t kRecordUnits = kLogPipeRecordSize / 2;
constexpr int kPauseSteps = 10;
constexpr platform::DWORD kPauseStepMs = 100;

// The record's UTF-16LE text up to its first NUL.
std::wstring RecordText(const LogPipeRecord& record) {
  std::u16string units;
  for (size_t i = 0; i < kRecordUnits; ++i) {
    const char16_t unit = static_cast<char16_t>(record[2 * i] | (record[2 * i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return platform::Utf16ToWide(units);
}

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
  return 0;
}

void PipeControlMessenger::ConnectAndRead() {
  {
    EventClientConnect clientConnect;
    clientConnect.Set();
  }
  pipe_ = platform::CreateFileW(kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                                platform::OPEN_EXISTING, platform::FILE_FLAG_OVERLAPPED, nullptr);
  bool busy = false;
  if (platform::IsNoHandle(pipe_)) {
    busy = platform::GetLastError() == platform::ERROR_PIPE_BUSY;
    pipe_ = platform::INVALID_HANDLE_VALUE;
    Post(L".");
  } else {
    Post(L"Connected to Velloran service");
    ReadLoop();
  }
  PauseBetweenAttempts(busy);
  ClosePipe();
  EventClientConnect clientConnect;
  clientConnect.Pulse();
}

void PipeControlMessenger::ReadLoop() {
  LogPipeRecord record{};
  while (!StopRequested()) {
    platform::OVERLAPPED overlapped{};
    platform::DWORD transferred = 0;
    if (!platform::ReadFile(pipe_, record.data(), static_cast<platform::DWORD>(kLogPipeRecordSize), nullptr,
                            &overlapped) &&
        platform::GetLastError() != platform::ERROR_IO_PENDING) {
      Post(L"Velloran server disconnected.");
      break;
    }
    const std::array<platform::HANDLE, 2> handles{pipe_, StopEvent()};
    if (platform::WaitForMultipleObjects(2, handles.data(), 0, platform::INFINITE) == platform::WAIT_FAILED) {
      platform::CancelIo(pipe_);
      platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 1);
      break;
    }
    if (!platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 0)) {
      // A read still pending here was ended by the stop: it must be over before its buffer goes.
      platform::CancelIo(pipe_);
      platform::GetOverlappedResult(pipe_, &overlapped, &transferred, 1);
      Post(L"Velloran server disconnected.");
      break;
    }
    // Records arrive whole; a short one is completed with zeros so no older text shows.
    std::fill(record.begin() + transferred, record.end(), 0);
    Post(RecordText(record));
  }
  ClosePipe();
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
