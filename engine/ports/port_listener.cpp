// The listener of a port: it creates an instance of the port's pipe, waits for the spooler to
// connect and, once a client came (or the time-out of the timed actions passed), creates the next
// instance before it receives the job, and serves that one after the job. A connection that
// brings no job hands the next instance to a listener of its own while it is drained.
#include <algorithm>
#include <chrono>
#include <functional>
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
#include "engine/ports/port_senders.h"
#include "platform/files/file.h"
#include "platform/handle.h"
#include "platform/kernel/background_wait.h"
#include "platform/kernel/wait.h"
#include "platform/kernel/work_items.h"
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

// One instance of the port's pipe, its connect event and the record of its connect. The pipe goes
// first: closing it ends a pending connect.
struct ListenerInstance {
  platform::OVERLAPPED overlapped{};
  bool connecting = false;  // its connect has begun
  std::optional<Event> connected;
  NamedPipe pipe;
};

// What a new listener thread is handed. The thread shares it, so it stays valid when the
// starter stopped waiting for the started signal.
struct ListenerStart {
  ListenerStart(NamedPipeVirtualPrinter& port, bool firstInstance) : port(port), firstInstance(firstInstance) {}
  NamedPipeVirtualPrinter& port;
  Event started{false};
  const bool firstInstance;
  std::unique_ptr<ListenerInstance> instance;  // made for it already, or none
};

class NamedPipeListener {
 public:
  // The body of a listener thread; the parameter is a heap-held std::shared_ptr<ListenerStart>.
  static platform::DWORD Listen(void* parameter) {
    const std::unique_ptr<std::shared_ptr<ListenerStart>> handed(
        static_cast<std::shared_ptr<ListenerStart>*>(parameter));
    const std::shared_ptr<ListenerStart> start = *handed;
    Run(*start, [&](std::unique_ptr<ListenerInstance>& instance) { return Serve(start->port, *start, true, instance); });
    return 0;
  }

  // The instance that a starter makes for the listener it starts, so that it need not wait for
  // the listener's thread to make it; none when it cannot be made now: the listener then makes
  // it, and logs what keeps it from listening.
  static std::unique_ptr<ListenerInstance> MadeByStarter(NamedPipeVirtualPrinter& port, bool firstInstance) {
    try {
      return NewInstance(PipePortName(port.GetName()), firstInstance);
    } catch (...) {
      return nullptr;
    }
  }

  // Serves a started port's first instance without a thread of its own until its first client
  // comes (or the time-out of the timed actions passes, or the port stops): the connect is waited
  // for in the background, and the listener takes a thread then. False when the wait cannot be
  // begun; the instance is left to the caller, or none when its client has gone already.
  static bool ListenInBackground(NamedPipeVirtualPrinter& port, bool firstInstance,
                                 std::unique_ptr<ListenerInstance>& instance) {
    try {
      if (!BeginConnect(*instance)) {
        instance.reset();
        return false;
      }
    } catch (...) {
      instance.reset();  // a listener of its own meets the failure again, and logs it
      return false;
    }
    auto start = std::make_shared<ListenerStart>(port, firstInstance);
    start->instance = std::move(instance);
    port.listenerCounter.Enter();
    const platform::HANDLE events[] = {port.stopEvent->GetHandle(), start->instance->connected->GetHandle()};
    const auto woken = [start](platform::DWORD result) {
      Run(*start, [&](std::unique_ptr<ListenerInstance>& first) {
        std::optional<MutexLock> oneJobAtATime;
        oneJobAtATime.emplace(*start->port.portMutex);
        return Served(start->port, result, oneJobAtATime, first);
      });
    };
    if (!platform::WaitInBackground(2, events, TimeoutWish(*port.Context()), woken)) {
      port.listenerCounter.Leave();
      instance = std::move(start->instance);
      return false;
    }
    return true;
  }

 private:
  // A listener's life: its first instance served as `first` serves it, the next ones in turn,
  // until the port stops or another listener serves the pipe.
  static void Run(ListenerStart& start, const std::function<bool(std::unique_ptr<ListenerInstance>&)>& first) {
    NamedPipeVirtualPrinter& port = start.port;
    try {
      std::unique_ptr<ListenerInstance> instance = std::move(start.instance);
      for (bool more = first(instance); more; more = Serve(port, start, false, instance)) {
      }
    } catch (...) {
      LogListenerFailure();
    }
    start.started.Set();  // whoever waits for this listener need not wait on
    port.listenerCounter.Leave();
  }

  // Makes a pipe instance and its connect event, or throws.
  static std::unique_ptr<ListenerInstance> NewInstance(const std::wstring& pipeName, bool firstInstance) {
    const platform::DWORD openMode = platform::PIPE_ACCESS_INBOUND | platform::FILE_FLAG_OVERLAPPED |
                                     (firstInstance ? platform::FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    auto instance = std::make_unique<ListenerInstance>();
    const SecurityAttributes security;
    instance->connected.emplace(false);
    instance->pipe.Create(pipeName, openMode, platform::PIPE_REJECT_REMOTE_CLIENTS, kInstances, kPipeBufferSize,
                          kPipeBufferSize, platform::INFINITE, security.Get());
    // A flood of connections that bring no job keeps no job out.
    platform::SetNamedPipeFirstClients(instance->pipe.Get(), PortSenders(pipeName));
    return instance;
  }

  // Makes the listener's pipe instance. While the process is short of descriptors, memory or
  // threads, tries again after a pause that grows to a second, so that the port serves again as
  // soon as it can; the shortage is logged once, and its end. None when the port stops
  // meanwhile.
  static std::unique_ptr<ListenerInstance> MakeInstance(NamedPipeVirtualPrinter& port, ListenerStart& start,
                                                        const std::wstring& pipeName, bool firstInstance) {
    std::optional<std::chrono::steady_clock::time_point> shortSince;
    std::wstring shortage;
    for (platform::DWORD pause = kFirstShortagePause;; pause = std::min(2 * pause, kLongestShortagePause)) {
      try {
        auto instance = NewInstance(pipeName, firstInstance);
        if (shortSince) LogListeningAgain(port.GetName(), std::chrono::steady_clock::now() - *shortSince, shortage);
        return instance;
      } catch (...) {
        if (!IsResourceShortage()) throw;
        if (!shortSince) {
          shortSince = std::chrono::steady_clock::now();
          shortage = LogListenerShortage(port.GetName());
        }
      }
      start.started.Set();  // whoever started this listener need not wait until it can listen
      const platform::HANDLE stop = port.stopEvent->GetHandle();
      if (WaitThroughShortage(1, &stop, pause) == platform::WAIT_OBJECT_0) return nullptr;
    }
  }

  // The instance that the next client connects to while a job is taken; none when it cannot be
  // made now (a failure other than a shortage is logged): it is made once the job is done.
  static std::unique_ptr<ListenerInstance> NextInstance(const std::wstring& pipeName) {
    try {
      return NewInstance(pipeName, false);
    } catch (...) {
      if (!IsResourceShortage()) LogListenerFailure();
      return nullptr;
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

  // Hands the next instance to a listener of its own, which serves the pipe while this one drains
  // a connection that brings no job; false when none could be started (logged), and the instance
  // stays with this one.
  static bool HandOver(NamedPipeVirtualPrinter& port, std::unique_ptr<ListenerInstance>& next) {
    try {
      port.LaunchListener(false, next);
      return true;
    } catch (...) {
      LogListenerFailure();
      return false;
    }
  }

  // One instance of the pipe, from its connect to the job of its client. The next instance is
  // made before the job, so that the next client connects while the job is taken, and this
  // thread serves it after the job: the port's jobs follow one another on one thread, none
  // waiting for another to wake. True when this thread goes on with `instance` (the next one, or
  // none: it is made then); false once the port stops or another listener serves the pipe. The
  // first instance a listener serves tells its starter that it listens.
  static bool Serve(NamedPipeVirtualPrinter& port, ListenerStart& start, bool first,
                    std::unique_ptr<ListenerInstance>& instance) {
    const std::wstring pipeName = PipePortName(port.GetName());
    if (!instance) instance = MakeInstance(port, start, pipeName, first && start.firstInstance);
    if (!instance) return false;
    if (first) start.started.Set();

    std::optional<MutexLock> oneJobAtATime;
    oneJobAtATime.emplace(*port.portMutex);
    if (!instance->connecting && !BeginConnect(*instance)) {
      instance.reset();  // the client has gone already: a new instance listens
      return true;
    }
    const platform::HANDLE events[] = {port.stopEvent->GetHandle(), instance->connected->GetHandle()};
    return Served(port, WaitThroughShortage(2, events, TimeoutWish(*port.Context())), oneJobAtATime, instance);
  }

  // Begins the instance's connect; false when the client has gone already. Throws when the
  // connect fails.
  static bool BeginConnect(ListenerInstance& instance) {
    instance.overlapped = {};
    instance.overlapped.hEvent = instance.connected->GetHandle();
    if (!instance.pipe.Connect(&instance.overlapped)) {
      switch (platform::GetLastError()) {
        case platform::ERROR_SUCCESS:
        case platform::ERROR_IO_PENDING:
          break;
        case platform::ERROR_PIPE_CONNECTED:
          instance.connected->Set();
          break;
        case platform::ERROR_NO_DATA:
          return false;
        default:
          throw Win32Exception(122, kSource);
      }
    }
    instance.connecting = true;
    return true;
  }

  // What the wait for the instance's client ended in: the port stops, or the timed actions run,
  // or the client's job is taken. True as Serve.
  static bool Served(NamedPipeVirtualPrinter& port, platform::DWORD woken, std::optional<MutexLock>& oneJobAtATime,
                     std::unique_ptr<ListenerInstance>& instance) {
    if (woken == platform::WAIT_OBJECT_0) return false;
    const std::wstring pipeName = PipePortName(port.GetName());
    // The context is taken anew after the wait: a reload may have given the port another.
    const std::shared_ptr<Ports> context = port.Context();
    if (woken == platform::WAIT_TIMEOUT) RunTimedActions(*context);
    const std::unique_ptr<ListenerInstance> taken = std::move(instance);
    std::unique_ptr<ListenerInstance> next = NextInstance(pipeName);
    bool handedOver = false;
    TakeJob(port, taken->pipe, pipeName, woken == platform::WAIT_TIMEOUT, oneJobAtATime,
            [&] { handedOver = HandOver(port, next); });
    if (handedOver) return false;
    instance = std::move(next);
    return true;
  }

  static void TakeJob(NamedPipeVirtualPrinter& port, NamedPipe& pipe, const std::wstring& pipeName, bool timedOut,
                      std::optional<MutexLock>& turn, const std::function<void()>& beforeDrain) {
    // After a time-out only a client that came meanwhile brings a job; without one the instance
    // closes, and no job is looked for that some other instance's client delivers.
    platform::DWORD client = 0;
    if (timedOut && !platform::GetNamedPipeClientProcessId(pipe.Get(), &client)) return;
    try {
      port.ReceiveFile(pipe.Get(), pipeName, turn, beforeDrain);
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
  MakeKernelObjects();
  Rebind(std::move(started));
  StartListener(true);
}

void NamedPipeVirtualPrinter::MakeKernelObjects() {
  if (stopEvent) return;
  stopEvent = std::make_unique<Event>(true);
  portMutex = std::make_unique<Mutex>();
}

void NamedPipeVirtualPrinter::Rebind(std::shared_ptr<Ports> next) {
  const std::lock_guard guard(contextLock_);
  context_ = std::move(next);
}

void NamedPipeVirtualPrinter::Stop() {
  MakeKernelObjects();  // set even before a Start: a listener started after a Stop ends at once
  stopEvent->Set();
  listenerCounter.WaitForZero();
  Rebind(nullptr);
}

std::shared_ptr<Ports> NamedPipeVirtualPrinter::Context() const {
  const std::lock_guard guard(contextLock_);
  return context_;
}

void NamedPipeVirtualPrinter::StartListener(bool firstInstance) {
  std::unique_ptr<ListenerInstance> instance = NamedPipeListener::MadeByStarter(*this, firstInstance);
  if (instance && NamedPipeListener::ListenInBackground(*this, firstInstance, instance)) return;
  if (LaunchListener(firstInstance, instance)->started.Wait(kStartWait) == platform::WAIT_TIMEOUT) {
    Log::Instance().Error(L"Timeout waiting for NamedPipeVirtualPrinter to start", false, nullptr);
  }
}

std::shared_ptr<ListenerStart> NamedPipeVirtualPrinter::LaunchListener(bool firstInstance,
                                                                       std::unique_ptr<ListenerInstance>& instance) {
  auto start = std::make_shared<ListenerStart>(*this, firstInstance);
  start->instance = std::move(instance);
  auto handed = std::make_unique<std::shared_ptr<ListenerStart>>(start);
  // Counted before the thread exists, so that a Stop that comes meanwhile waits for it too.
  listenerCounter.Enter();
  // On a kept thread: a listener that drained a connection which brought no job ends.
  if (!platform::QueueUserWorkItem(&NamedPipeListener::Listen, handed.get(), platform::WT_EXECUTELONGFUNCTION)) {
    const platform::DWORD error = platform::GetLastError();
    listenerCounter.Leave();
    instance = std::move(start->instance);
    throw Win32Exception(error, 46, kSource);
  }
  handed.release();  // the thread owns it now
  return start;
}
