// Programs started as children of the caller: their standard handles, their identity, and the
// process handle that is signalled when they end.
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/codepage.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/file_object.h"
#include "platform/files/path_map.h"
#include "platform/io.h"
#include "platform/last_error.h"
#include "platform/services/launch.h"
#include "platform/services/process.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr unsigned kCloseRangeCloexec = 1u << 2;  // CLOSE_RANGE_CLOEXEC

// The process handle: the pidfd is readable once the process has ended.
class ProcessObject : public KernelObject {
 public:
  ProcessObject(pid_t pid, UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}

  ~ProcessObject() override {
    std::lock_guard guard(lock_);
    if (ReapLocked(WNOHANG)) return;
    // A program left running is reaped when it ends, so that it never stays a zombie; its
    // pidfd keeps the pid from going to another process until then.
    try {
      std::thread([pid = pid_, pidfd = std::move(pidfd_)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
    }
  }

  int WaitFd() const override { return pidfd_.Get(); }

  AcquireResult TryAcquire() override {
    pollfd entry{pidfd_.Get(), POLLIN, 0};
    return poll(&entry, 1, 0) > 0 ? AcquireResult::Signalled : AcquireResult::NotSignalled;
  }

  DWORD ExitCode() {
    std::lock_guard guard(lock_);
    ReapLocked(WNOHANG);
    return exitCode_;
  }

 private:
  // True once the process has ended and its status is kept.
  bool ReapLocked(int options) {
    if (reaped_) return true;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (done != pid_) return false;
    reaped_ = true;
    exitCode_ =
        WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 128u + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }

  const pid_t pid_;
  UniqueFd pidfd_;
  std::mutex lock_;
  bool reaped_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

std::vector<std::string> ProgramArguments(const std::wstring& commandLine) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : CommandLineToArgvW(commandLine)) {
    std::string mapped;
    arguments.push_back(IsMappedArgument(argument) && MapPathAsWritten(argument, mapped) ? mapped
                                                                                         : WideToUtf8(argument));
  }
  if (arguments.empty()) arguments.emplace_back();
  return arguments;
}

// The descriptor that a standard handle gives the program; -1 for /dev/null.
int DescriptorOf(HANDLE handle) {
  if (IsNoHandle(handle)) return -1;
  const auto object = LookupHandleAs<IoObject>(handle);
  return object ? object->StandardHandleFd() : -1;
}

[[noreturn]] void RunChild(const std::string& program, const launch::Launch& launch, const int (&standard)[3],
                           int report) {
  launch::ResetSignals();
  // Out of the way of 0 to 2 first, so that no placing overwrites a descriptor still to place.
  int placed[3];
  for (int i = 0; i < 3; ++i) {
    placed[i] = standard[i] >= 0 ? fcntl(standard[i], F_DUPFD, 3) : open("/dev/null", O_RDWR);
  }
  for (int i = 0; i < 3; ++i) {
    if (placed[i] >= 0) dup2(placed[i], i);
  }
  if (syscall(SYS_close_range, 3u, ~0u, kCloseRangeCloexec) != 0) {
    const long last = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < last; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  int err = 0;
  if (!TakeOnThreadAccountInChild()) {
    err = errno;
  } else {
    execve(program.c_str(), launch.argv.data(), launch.envp.data());
    err = errno;
  }
  (void)!write(report, &err, sizeof err);
  _exit(127);
}

}  // namespace

bool IsMappedArgument(const std::wstring& argument) {
  return argument.size() >= 3 && argument[1] == L':' && (argument[2] == L'\\' || argument[2] == L'/') &&
         ((argument[0] >= L'A' && argument[0] <= L'Z') || (argument[0] >= L'a' && argument[0] <= L'z'));
}

HANDLE GetStdHandle(DWORD standardHandle) {
  static std::mutex lock;
  static HANDLE handles[3] = {nullptr, nullptr, nullptr};
  int fd;
  if (standardHandle == STD_INPUT_HANDLE) {
    fd = 0;
  } else if (standardHandle == STD_OUTPUT_HANDLE) {
    fd = 1;
  } else if (standardHandle == STD_ERROR_HANDLE) {
    fd = 2;
  } else {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::lock_guard guard(lock);
  if (handles[fd] == nullptr) {
    // A copy of the descriptor, so that closing the handle never closes the caller's own.
    UniqueFd copy(fcntl(fd, F_DUPFD_CLOEXEC, 3));
    if (!copy.Valid()) return FailWithErrno(), INVALID_HANDLE_VALUE;
    handles[fd] = RegisterHandle(std::make_shared<FileObject>(std::move(copy), fd == 0, fd != 0));
  }
  return handles[fd];
}

BOOL CreateProcessW(const std::wstring& applicationName, const std::wstring& commandLine,
                    const STARTUPINFOW& startupInfo, PROCESS_INFORMATION& processInformation) {
  std::string program;
  if (!MapPath(applicationName, program)) return 0;
  const launch::Launch launch = launch::PrepareLaunch(ProgramArguments(commandLine), {});
  int standard[3] = {0, 1, 2};
  if ((startupInfo.dwFlags & STARTF_USESTDHANDLES) != 0) {
    standard[0] = DescriptorOf(startupInfo.hStdInput);
    standard[1] = DescriptorOf(startupInfo.hStdOutput);
    standard[2] = DescriptorOf(startupInfo.hStdError);
  }
  FdPipe report;
  if (!MakePipe(report, O_CLOEXEC)) return FailWithErrno(), 0;
  const pid_t child = fork();
  if (child == 0) {
    report.read.Reset();
    RunChild(program, launch, standard, report.write.Get());
  }
  // Closed here, so that the read below ends when the program's exec closes its copy.
  report.write.Reset();
  if (child < 0) return FailWithErrno(), 0;
  // The report closes without an error when the exec succeeded.
  int err = 0;
  const bool failed = ReadWhole(report.read.Get(), &err, sizeof err);
  UniqueFd pidfd(failed ? -1 : static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  if (failed || !pidfd.Valid()) {
    const DWORD code = Win32ErrorFromErrno(failed ? err : errno);
    if (!failed) kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return Fail(code, 0);
  }
  processInformation.hProcess = RegisterHandle(std::make_shared<ProcessObject>(child, std::move(pidfd)));
  processInformation.dwProcessId = static_cast<DWORD>(child);
  return 1;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  const auto object = LookupHandleAs<ProcessObject>(process);
  if (!object) return 0;
  if (exitCode == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  *exitCode = object->ExitCode();
  return 1;
}

}  // namespace platform
