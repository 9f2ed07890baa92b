// The listener threads of a port: each creates an instance of the port's pipe, waits for the
// spooler to connect and, once a client came (or the time-out of the timed actions passed),
// starts the next listener before it receives the job.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "base/NamedPipe.h"
#include "base/cominitializer.h"
#include "base/exception.h"
#include "base/log.h"
#include "base/security_attributes.h"
#include "engine/config/ports.h"
#include "engine/ports/listener_failures.h"
#include "engine/ports/named_pipe_virtual_printer.h"
#include "engine/ports/pipe_port.h"
#include "platform/files/file.h"
#include "platform/handle.h"
#include "platform/kernel/work_items.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {

// Messages name NamedPipeVirtualPrinter.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"NamedPipeVirtualPrinter.cpp";
constexpr platform::DWORD kStartWait = 30000;
// A connection that brings no job keeps its instance while it is drained, beside the listeners
// that serve the jobs: the pipe has as many instances as a pipe may.
constexpr platform::DWORD kInstances = platform::PIPE_UNLIMITED_INSTANCES;
constexpr platform::DWORD kPipeBufferSize = 16384;
constexpr platform::DWORD kFirstShortagePause = 10;
constexpr platform::DWORD kLongestShortagePause = 1000;

// The time-outs of the timed actions never end a listener: what they throw is logged, and a
// wish that cannot be read leaves the wait without time-out.
platform::DWORD TimeoutWish(const Ports& context) {
  try {
    return context.ListenerTimeout();
  } catch (...) {
    LogListenerFailure();
    return platform::INFINITE;
  }
}

void RunTimedActions(Ports& context) {
  try {
    const ComInitializer com;
    context.OnTimeout();
  } catch (...) {
    LogListenerFailure();
  }
}

}  // namespace

// What a new listener thread is handed. The thread shares it, so it stays valid when the
// starter stopped waiting for the started signal.
struct ListenerStart {
  ListenerStart(NamedPipeVirtualPrinter& port, bool firstInstance) : port(port), firstInstance(firstInstance) {}
  NamedPipeVirtualPrinter& port;
  Event started{false};
  const bool firstInstance;
  const std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

class NamedPipeListener {
 public:
  // The body of a listener thread; the parameter is a heap-held std::shared_ptr<ListenerStart>.
  static platform::DWORD Listen(void* parameter) {
    const std::unique_ptr<std::shared_ptr<ListenerStart>> handed(
        static_cast<std::shared_ptr<ListenerStart>*>(parameter));
    const std::shared_ptr<ListenerStart> start = *handed;
    NamedPipeVirtualPrinter& port = start->port;
    try {
      // A listener that leaves no successor listens again itself: the port is never left
      // without one.
      for (bool firstInstance = start->firstInstance; !Serve(port, *start, firstInstance); firstInstance = false) {
      }
    } catch (...) {
      LogListenerFailure();
    }
    start->started.Set();  // whoever waits for this listener need not wait on
    port.listenerCounter.Leave();
    return 0;
  }

 private:
  // Makes the listener's pipe instance and its connect event. While the process is short of
  // descriptors, memory or threads, tries again after a pause that grows to a second, so that
  // the port serves again as soon as it can; the shortage is logged once, and its end. False
  // when the port stops meanwhile.
  static bool MakeInstance(NamedPipeVirtualPrinter& port, ListenerStart& start, const std::wstring& pipeName,
                           bool firstInstance, std::optional<Event>& connected, NamedPipe& pipe) {
    const platform::DWORD openMode = platform::PIPE_ACCESS_INBOUND | platform::FILE_FLAG_OVERLAPPED |
                                     (firstInstance ? platform::FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    std::optional<std::chrono::steady_clock::time_point> shortSince;
    std::wstring shortage;
    for (platform::DWORD pause = kFirstShortagePause;; pause = std::min(2 * pause, kLongestShortagePause)) {
      try {
        const SecurityAttributes security;
        connected.emplace(false);
        pipe.Create(pipeName, openMode, platform::PIPE_REJECT_REMOTE_CLIENTS, kInstances, kPipeBufferSize,
                    kPipeBufferSize, platform::INFINITE, security.Get());
        if (shortSince) LogListeningAgain(port.GetName(), std::chrono::steady_clock::now() - *shortSince, shortage);
        return true;
      } catch (...) {
        if (!IsResourceShortage()) throw;
        if (!shortSince) {
          shortSince = std::chrono::steady_clock::now();
          shortage = LogListenerShortage(port.GetName());
        }
      }
      connected.reset();
      start.started.Set();  // whoever started this listener need not wait until it can listen
      const platform::HANDLE stop = port.stopEvent.GetHandle();
      if (WaitThroughShortage(1, &stop, pause) == platform::WAIT_OBJECT_0) return false;
    }
  }

  // Waits as WaitForMultipleObjects; a wait that fails for want of descriptors or memory is made
  // again after a pause that grows to a second, for as long as the shortage lasts.
  static platform::DWORD WaitThroughShortage(platform::DWORD count, const platform::HANDLE* events,
                                             platform::DWORD timeOut) {
    const auto began = std::chrono::steady_clock::now();
    for (platform::DWORD pause = kFirstShortagePause;; pause = std::min(2 * pause, kLongestShortagePause)) {
      platform::DWORD left = timeOut;
      if (timeOut != platform::INFINITE) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        if (spent.count() >= timeOut) return platform::WAIT_TIMEOUT;
        left = timeOut - static_cast<platform::DWORD>(spent.count());
      }
      const platform::DWORD woken = platform::WaitForMultipleObjects(count, events, 0, left);
      if (woken != platform::WAIT_FAILED) return woken;
      if (!IsShortageError(platform::GetLastError())) throw Win32Exception(45, kSource);
      platform::Sleep(std::min(pause, left));
    }
  }

  // Starts the listener that serves the pipe while this one takes its client's job; none when
  // it could not be started (logged), and this one is to listen again after the job. The
  // successor makes its pipe instance while the job is taken: it waits for the port's turn
  // anyway, and the job need not wait for it.
  static std::shared_ptr<ListenerStart> LaunchSuccessor(NamedPipeVirtualPrinter& port) {
    try {
      return port.LaunchListener(false);
    } catch (...) {
      LogListenerFailure();
      return nullptr;
    }
  }

  // One instance of the pipe, from its creation to the job of its client: true once another
  // listener serves the pipe, or the port stops; false when this thread is to listen again.
  static bool Serve(NamedPipeVirtualPrinter& port, ListenerStart& start, bool firstInstance) {
    const std::wstring pipeName = PipePortName(port.GetName());
    // The pipe goes before the connect record and its event: closing it ends a pending connect.
    std::optional<Event> connected;
    NamedPipe pipe;
    if (!MakeInstance(port, start, pipeName, firstInstance, connected, pipe)) return true;
    platform::OVERLAPPED overlapped{};
    overlapped.hEvent = connected->GetHandle();
    start.started.Set();

    std::optional<MutexLock> oneJobAtATime;
    oneJobAtATime.emplace(port.portMutex);
    if (!pipe.Connect(&overlapped)) {
      switch (platform::GetLastError()) {
        case platform::ERROR_SUCCESS:
        case platform::ERROR_IO_PENDING:
          break;
        case platform::ERROR_PIPE_CONNECTED:
          connected->Set();
          break;
        case platform::ERROR_NO_DATA:  // the client has gone already
          return false;
        default:
          throw Win32Exception(122, kSource);
      }
    }
    const platform::HANDLE events[] = {port.stopEvent.GetHandle(), connected->GetHandle()};
    // The context is taken anew after the wait: a reload may have given the port another.
    const platform::DWORD woken = WaitThroughShortage(2, events, TimeoutWish(*port.Context()));
    if (woken == platform::WAIT_OBJECT_0) return true;
    const std::shared_ptr<Ports> context = port.Context();
    if (woken == platform::WAIT_TIMEOUT) RunTimedActions(*context);
    const std::shared_ptr<ListenerStart> successor = LaunchSuccessor(port);
    TakeJob(port, pipe, pipeName, woken == platform::WAIT_TIMEOUT, oneJobAtATime);
    if (!successor) return false;
    NamedPipeVirtualPrinter::AwaitListener(*successor);
    return true;
  }

  static void TakeJob(NamedPipeVirtualPrinter& port, NamedPipe& pipe, const std::wstring& pipeName, bool timedOut,
                      std::optional<MutexLock>& turn) {
    // After a time-out only a client that came meanwhile brings a job; without one the instance
    // closes, and no job is looked for that some other instance's client delivers.
    platform::DWORD client = 0;
    if (timedOut && !platform::GetNamedPipeClientProcessId(pipe.Get(), &client)) return;
    try {
      port.ReceiveFile(pipe.Get(), pipeName, turn);
    } catch (...) {
      LogListenerFailure();
    }
  }
};

void NamedPipeVirtualPrinter::Start(Ports& started) {
  // Shared with nobody: the caller keeps it alive while the port listens.
  Start(std::shared_ptr<Ports>(std::shared_ptr<Ports>(), &started));
}

void NamedPipeVirtualPrinter::Start(std::shared_ptr<Ports> started) {
  Rebind(std::move(started));
  StartListener(true);
}

void NamedPipeVirtualPrinter::Rebind(std::shared_ptr<Ports> next) {
  const std::lock_guard guard(contextLock_);
  context_ = std::move(next);
}

void NamedPipeVirtualPrinter::Stop() {
  stopEvent.Set();
  listenerCounter.WaitForZero();
  Rebind(nullptr);
}

std::shared_ptr<Ports> NamedPipeVirtualPrinter::Context() const {
  const std::lock_guard guard(contextLock_);
  return context_;
}

void NamedPipeVirtualPrinter::StartListener(bool firstInstance) { AwaitListener(*LaunchListener(firstInstance)); }

std::shared_ptr<ListenerStart> NamedPipeVirtualPrinter::LaunchListener(bool firstInstance) {
  auto start = std::make_shared<ListenerStart>(*this, firstInstance);
  auto handed = std::make_unique<std::shared_ptr<ListenerStart>>(start);
  // Counted before the thread exists, so that a Stop that comes meanwhile waits for it too.
  listenerCounter.Enter();
  // On a kept thread: a port takes its jobs one after another, each on a listener of its own,
  // and a new thread for each would cost more than the rest of a small job's way in.
  if (!platform::QueueUserWorkItem(&NamedPipeListener::Listen, handed.get(), platform::WT_EXECUTELONGFUNCTION)) {
    const platform::DWORD error = platform::GetLastError();
    listenerCounter.Leave();
    throw Win32Exception(error, 46, kSource);
  }
  handed.release();  // the thread owns it now
  return start;
}

void NamedPipeVirtualPrinter::AwaitListener(ListenerStart& start) {
  const auto waited = std::chrono::steady_clock::now() - start.launched;
  const auto left = std::chrono::milliseconds(kStartWait) - std::chrono::ceil<std::chrono::milliseconds>(waited);
  const auto wait = static_cast<platform::DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  if (start.started.Wait(wait) == platform::WAIT_TIMEOUT) {
    Log::Instance().Error(L"Timeout waiting for NamedPipeVirtualPrinter to start", false, nullptr);
  }
}
