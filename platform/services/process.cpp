#include "platform/services/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/accounts/impersonation.h"
#include "platform/files/descriptor_io.h"
#include "platform/last_error.h"
#include "platform/services/launch.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring ReadProgram(const std::wstring& line, std::size_t& position) {
  std::wstring program;
  if (position < line.size() && line[position] == L'"') {
    const std::size_t close = line.find(L'"', position + 1);
    program = line.substr(position + 1, close == std::wstring::npos ? std::wstring::npos : close - position - 1);
    position = close == std::wstring::npos ? line.size() : close + 1;
  }
  while (position < line.size() && !IsBlank(line[position])) program += line[position++];
  return program;
}

[[noreturn]] void RunDetachedChild(const launch::Launch& launch, const std::string& folder, int report) {
  setsid();
  const pid_t program = _Fork();                 // no fork handlers: they are not safe in this child
  if (program != 0) _exit(program < 0 ? 1 : 0);  // the middle process ends at once
  const pid_t self = getpid();
  (void)!write(report, &self, sizeof self);
  launch::ResetSignals();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  int err = 0;
  if (!TakeOnThreadAccountInChild() || chdir(folder.c_str()) != 0) {
    err = errno;
  } else {
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    err = errno;
  }
  (void)!write(report, &err, sizeof err);
  _exit(127);
}

// Reads the argument that starts at position, leaving position behind it.
std::wstring ReadCommandLineArgument(const std::wstring& line, std::size_t& position, const VerbatimRun& verbatim) {
  std::wstring argument;
  bool quoted = false;
  while (position < line.size() && (quoted || !IsBlank(line[position]))) {
    if (verbatim && verbatim(line, position, argument)) continue;
    std::size_t backslashes = 0;
    while (position < line.size() && line[position] == L'\\') {
      ++backslashes;
      ++position;
    }
    if (position < line.size() && line[position] == L'"') {
      argument.append(backslashes / 2, L'\\');
      if (backslashes % 2 == 1) {
        argument += L'"';
      } else if (quoted && position + 1 < line.size() && line[position + 1] == L'"') {
        argument += L'"';
        ++position;
      } else {
        quoted = !quoted;
      }
      ++position;
    } else {
      argument.append(backslashes, L'\\');
      if (backslashes == 0 && position < line.size()) argument += line[position++];
    }
  }
  return argument;
}

}  // namespace

std::vector<std::wstring> SplitCommandLineArguments(const std::wstring& line, std::size_t position,
                                                    const VerbatimRun& verbatim) {
  std::vector<std::wstring> arguments;
  for (;;) {
    while (position < line.size() && IsBlank(line[position])) ++position;
    if (position >= line.size()) return arguments;
    arguments.push_back(ReadCommandLineArgument(line, position, verbatim));
  }
}

std::vector<std::wstring> CommandLineToArgvW(const std::wstring& commandLine) {
  std::size_t position = 0;
  while (position < commandLine.size() && IsBlank(commandLine[position])) ++position;
  if (position == commandLine.size()) return {};
  std::vector<std::wstring> arguments{ReadProgram(commandLine, position)};
  for (std::wstring& argument : SplitCommandLineArguments(commandLine, position))
    arguments.push_back(std::move(argument));
  return arguments;
}

bool StartDetachedProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& folder, ProcessIdentity& started) {
  if (arguments.empty() || arguments[0].empty()) return Fail(ERROR_INVALID_PARAMETER, false);
  const launch::Launch launch = launch::PrepareLaunch(arguments, environment);
  FdPipe report;
  if (!MakePipe(report, O_CLOEXEC)) return FailWithErrno(), false;
  const pid_t middle = fork();
  if (middle == 0) {
    report.read.Reset();
    RunDetachedChild(launch, folder, report.write.Get());
  }
  // Closed here, so that the read below ends when the program's exec closes its copy.
  report.write.Reset();
  if (middle < 0) return FailWithErrno(), false;
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The program reports its pid, then the error of its exec; the report closes without an
  // error when the exec succeeded.
  pid_t program = 0;
  int err = 0;
  const bool gotPid = ReadWhole(report.read.Get(), &program, sizeof program);
  const bool failed = gotPid && ReadWhole(report.read.Get(), &err, sizeof err);
  if (!gotPid) return Fail(ERROR_NOT_ENOUGH_MEMORY, false);
  if (failed) {
    SetLastError(Win32ErrorFromErrno(err));
    return false;
  }
  started.pid = program;
  // A program that has already ended has no start time left; it then counts as gone.
  if (!IdentifyProcess(program, started)) started.startTime = 0;
  return true;
}

bool IdentifyProcess(pid_t pid, ProcessIdentity& identity) {
  // Read with plain calls: the spooler asks this for the senders of unfinished jobs at every call.
  // The main thread's record holds the process's state and start time as the process's own does,
  // without the sum of every thread's times that the process's record costs: a process that
  // resumed a queue of ten thousand jobs runs a thread for each.
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/stat", static_cast<int>(pid), static_cast<int>(pid));
  const UniqueFd file(open(path, O_RDONLY | O_CLOEXEC));
  char stat[1024];
  const ssize_t size = file.Valid() ? ReadUpTo(file.Get(), stat, sizeof stat - 1) : -1;
  if (size <= 0) return false;
  stat[size] = '\0';
  // The fields after the command name, which may itself hold blanks and parentheses.
  const char* field = std::strrchr(stat, ')');
  if (field == nullptr) return false;
  ++field;
  // The state is the third field, the start time the twenty-second.
  std::uint64_t startTime = 0;
  for (int number = 3; number <= 22; ++number) {
    while (*field == ' ') ++field;
    if (*field == '\0') return false;
    if (number == 3 && (*field == 'Z' || *field == 'X')) return false;
    if (number == 22) {
      char* end = nullptr;
      startTime = std::strtoull(field, &end, 10);
      if (end == field) return false;
      break;
    }
    field = std::strchr(field, ' ');
    if (field == nullptr) return false;
  }
  identity.pid = pid;
  identity.startTime = startTime;
  return true;
}

bool IsProcessAlive(const ProcessIdentity& process) {
  if (process.pid == getpid()) return process.startTime == ThisProcess().startTime;  // known without a look
  ProcessIdentity current;
  return process.pid > 0 && IdentifyProcess(process.pid, current) && current.startTime == process.startTime;
}

ProcessIdentity ThisProcess() {
  // Read once per thread and process: a forked child, with a pid of its own, reads its own.
  thread_local ProcessIdentity self;
  if (self.pid != getpid()) {
    self = {};
    IdentifyProcess(getpid(), self);
  }
  return self;
}

}  // namespace platform
