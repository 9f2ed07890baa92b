// The service program's side of service control: the dispatcher, the control handler and the
// status reports.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/services/service.h"
#include "platform/services/service_lock.h"
#include "platform/services/service_table.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// What wakes the dispatcher: one byte per event on its pipe.
constexpr char kStopRequested = 'T';
constexpr char kStoppedReported = 'S';
constexpr char kMainReturned = 'M';

struct Dispatcher {
  std::wstring serviceName;
  FdPipe wake;
  std::mutex lock;
  LPHANDLER_FUNCTION_EX handler = nullptr;
  void* context = nullptr;
  bool stopWaiting = false;  // a stop that came before the handler was registered
};

std::mutex activeLock;
Dispatcher* active = nullptr;
// Read by the signal handler, which may take no lock.
std::atomic<int> signalWake{-1};

void OnTerminate(int) {
  const int saved = errno;
  const int fd = signalWake.load();
  if (fd >= 0) (void)!write(fd, &kStopRequested, 1);
  errno = saved;
}

void Wake(const Dispatcher& dispatcher, char event) { (void)!write(dispatcher.wake.write.Get(), &event, 1); }

SERVICE_STATUS_HANDLE HandleOf(Dispatcher* dispatcher) { return static_cast<SERVICE_STATUS_HANDLE>(dispatcher); }

void DeliverStop(Dispatcher& dispatcher) {
  LPHANDLER_FUNCTION_EX handler = nullptr;
  void* context = nullptr;
  {
    std::lock_guard guard(dispatcher.lock);
    handler = dispatcher.handler;
    context = dispatcher.context;
    if (handler == nullptr) dispatcher.stopWaiting = true;
  }
  if (handler != nullptr) handler(SERVICE_CONTROL_STOP, 0, nullptr, context);
}

// Writes the state into the table, for this process's own run of the service only: a process
// left over from an earlier start must not change the state of the current one.
bool RecordStatus(const std::wstring& serviceName, const SERVICE_STATUS& status) {
  return UpdateServiceRecord(serviceName, [&](ServiceRecord& record) {
    if (record.process.pid != getpid()) return Fail(ERROR_INVALID_HANDLE, false);
    record.state = status.dwCurrentState;
    record.controlsAccepted = status.dwControlsAccepted;
    record.exitCode = status.dwWin32ExitCode;
    if (status.dwCurrentState == SERVICE_STOPPED) record.process = ProcessIdentity{};
    return true;
  });
}

// Descriptors the table is grown to hold at most, whatever the limit: 512 KiB of table.
constexpr rlim_t kMostReservedDescriptors = 1 << 16;

// A service holds descriptors for every object it serves (a thousand pipes take thousands), far
// beyond the usual soft limit of 1,024 at which a service of a hundred virtual printers ran out:
// it takes what the system allows it, its hard limit, as servers do. The kernel grows a
// process's descriptor table by doubling it, and once the process has a second thread every
// growth waits for a grace period (milliseconds each), which made a large service's start
// several times slower. Grown here once, up to the process's limit, while the dispatcher's
// thread is still the only one.
void ReserveDescriptorTable() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    const rlimit raised{limit.rlim_max, limit.rlim_max};
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == 0) return;
  const rlim_t highest = std::min(limit.rlim_cur, kMostReservedDescriptors) - 1;
  const int reserved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, static_cast<int>(highest));
  if (reserved >= 0) close(reserved);
}

}  // namespace

BOOL StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* table) {
  const char* serviceName = std::getenv("VELLORAN_SERVICE");
  if (serviceName == nullptr || *serviceName == '\0') return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, 0);
  if (table == nullptr || table[0].lpServiceProc == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  ReserveDescriptorTable();
  Dispatcher dispatcher;
  dispatcher.serviceName = Utf8ToWide(serviceName);
  // Never two processes of one service at once, however this one was started.
  if (!HoldServiceLock(dispatcher.serviceName)) return 0;
  if (!MakePipe(dispatcher.wake, O_CLOEXEC)) return FailWithErrno(), 0;
  {
    std::lock_guard guard(activeLock);
    if (active != nullptr) return Fail(ERROR_SERVICE_ALREADY_RUNNING, 0);
    active = &dispatcher;
  }
  signalWake.store(dispatcher.wake.write.Get());
  struct sigaction terminate {};
  struct sigaction previous {};
  terminate.sa_handler = OnTerminate;
  sigemptyset(&terminate.sa_mask);
  terminate.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &terminate, &previous);

  std::wstring argument = dispatcher.serviceName;
  std::thread serviceMain([&] {
    wchar_t* argv[] = {argument.data(), nullptr};
    table[0].lpServiceProc(1, argv);
    Wake(dispatcher, kMainReturned);
  });

  bool stopped = false;
  bool mainReturned = false;
  while (!mainReturned || !stopped) {
    char event = 0;
    const ssize_t n = read(dispatcher.wake.read.Get(), &event, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (event == kStopRequested) DeliverStop(dispatcher);
    if (event == kStoppedReported) stopped = true;
    if (event == kMainReturned) {
      mainReturned = true;
      if (!stopped) {
        // A service whose main function ended without saying so has stopped all the same.
        SERVICE_STATUS status;
        status.dwCurrentState = SERVICE_STOPPED;
        RecordStatus(dispatcher.serviceName, status);
        stopped = true;
      }
    }
  }
  serviceMain.join();

  sigaction(SIGTERM, &previous, nullptr);
  signalWake.store(-1);
  {
    std::lock_guard guard(activeLock);
    active = nullptr;
  }
  return 1;
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerExW(const std::wstring&, LPHANDLER_FUNCTION_EX handler, void* context) {
  std::lock_guard guard(activeLock);
  if (active == nullptr) return Fail(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, nullptr);
  if (handler == nullptr) return Fail(ERROR_INVALID_PARAMETER, nullptr);
  std::lock_guard dispatcherGuard(active->lock);
  active->handler = handler;
  active->context = context;
  if (active->stopWaiting) {
    active->stopWaiting = false;
    Wake(*active, kStopRequested);
  }
  return HandleOf(active);
}

BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS* status) {
  std::lock_guard guard(activeLock);
  if (active == nullptr || handle != HandleOf(active)) return Fail(ERROR_INVALID_HANDLE, 0);
  if (status == nullptr || status->dwCurrentState < SERVICE_STOPPED || status->dwCurrentState > SERVICE_PAUSED) {
    return Fail(ERROR_INVALID_DATA, 0);
  }
  if (!RecordStatus(active->serviceName, *status)) return 0;
  if (status->dwCurrentState == SERVICE_STOPPED) Wake(*active, kStoppedReported);
  return 1;
}

}  // namespace platform
