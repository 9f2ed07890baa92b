#include "service/log_pipe.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/security_attributes.h"
#include "platform/clock.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {
constexpr wchar_t kSource[] = L"log_pipe.cpp";

// A service stopped a moment ago may still hold the pipe while its process ends.
constexpr int kCreateTries = 50;
constexpr platform::DWORD kCreatePause = 100;

// A console tries to open the pipe once a second: a console that is trying when the service
// starts gets at least one attempt in this time.
constexpr int kConsoleWaitSteps = 40;
constexpr platform::DWORD kConsoleWaitStep = 50;

platform::HANDLE CreateLogPipe() {
  const SecurityAttributes administratorsOnly(kAdministratorsOnlySecurity);
  for (int attempt = 1;; ++attempt) {
    // One reader at a time; no-wait mode, so that a missing or slow reader never holds up a
    // logger (entries are written under the machine-wide log mutex).
    const platform::HANDLE pipe = platform::CreateNamedPipeW(kLogPipeName, platform::PIPE_ACCESS_OUTBOUND,
                                                             platform::PIPE_TYPE_MESSAGE | platform::PIPE_NOWAIT, 1,
                                                             kLogPipeRecordSize * 64, 0, 0, administratorsOnly.Get());
    if (pipe != platform::INVALID_HANDLE_VALUE) return pipe;
    const platform::DWORD error = platform::GetLastError();
    if ((error != platform::ERROR_PIPE_BUSY && error != platform::ERROR_ACCESS_DENIED) || attempt == kCreateTries) {
      throw Win32Exception(error, 24, kSource);
    }
    platform::Sleep(kCreatePause);
  }
}

}  // namespace

ServedLogPipe::ServedLogPipe() : pipe_(CreateLogPipe()), server_(std::make_unique<LogPipeServer>(pipe_.Get())) {
  WaitForTryingConsole();
  Log::Instance().SetPipeServer(server_.get());
}

ServedLogPipe::~ServedLogPipe() { Log::Instance().SetPipeServer(nullptr); }

void ServedLogPipe::AnswerConsole() {
  clientConnect_.Reset();
  try {
    server_->HasReader();
  } catch (const Exception& error) {
    Log::Instance().Error(L"The log pipe cannot take a console: " + error.GetMessage(), false, nullptr);
  }
}

// No console is trying unless the event is set; a console that left it set when it was killed
// costs one wait.
void ServedLogPipe::WaitForTryingConsole() {
  if (clientConnect_.Wait(0) != platform::WAIT_OBJECT_0) return;
  for (int step = 0; step < kConsoleWaitSteps && !server_->HasReader(); ++step) platform::Sleep(kConsoleWaitStep);
}
