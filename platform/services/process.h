#pragma once
// Starting programs. A program is always started from an argument vector, never through a
// shell, so no text of a command line can add a command. Command lines keep the Windows form
// inside the program and are split by the Windows rules here.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The arguments of a Windows command line, by the runtime's rules: blanks and tabs separate;
// double quotes group and are removed; 2n backslashes before a quote give n backslashes and the
// quote groups, 2n+1 give n backslashes and a literal quote; other backslashes are literal;
// inside quotes "" gives one literal quote. The first argument, the program, ends at the next
// blank unless quoted, and its backslashes are always literal.
std::vector<std::wstring> CommandLineToArgvW(const std::wstring& commandLine);

// A process identified beyond its pid: the start time tells it from a later process that got
// the same pid.
struct ProcessIdentity {
  pid_t pid = 0;
  std::uint64_t startTime = 0;  // clock ticks after boot, as /proc gives it
};

// Starts a program detached from the caller: in a session of its own, with standard input and
// output on /dev/null, in the given folder, with the caller's environment plus the given
// NAME=VALUE entries. It is not the caller's child, so it outlives the caller and never waits
// to be reaped by it. Started from a thread that impersonates an account, it runs fully as
// that account. False with the last error (ERROR_FILE_NOT_FOUND for a missing program)
// when it could not be started.
bool StartDetachedProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& folder, ProcessIdentity& started);

// The identity of a running process, false when there is none with that pid.
bool IdentifyProcess(pid_t pid, ProcessIdentity& identity);

// True while the process runs (a process that has ended but was not reaped yet counts as gone).
bool IsProcessAlive(const ProcessIdentity& process);

}  // namespace platform
