#include "service/log_pipe.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/security_attributes.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {
constexpr wchar_t kSource[] = L"log_pipe.cpp";

// A service stopped a moment ago may still hold the pipe while its process ends.
constexpr int kCreateTries = 50;
constexpr platform::DWORD kCreatePause = 100;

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
  Log::Instance().SetPipeServer(server_.get());
}

ServedLogPipe::~ServedLogPipe() { Log::Instance().SetPipeServer(nullptr); }
