#pragma once
// Starting programs. A program is always started from an argument vector, never through a
// shell, so no text of a command line can add a command. Command lines keep the Windows form
// inside the program and are split by the Windows rules here.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// The arguments of a Windows command line, by the runtime's rules: blanks and tabs separate;
// double quotes group and are removed; 2n backslashes before a quote give n backslashes and the
// quote groups, 2n+1 give n backslashes and a literal quote; other backslashes are literal;
// inside quotes "" gives one literal quote. The first argument, the program, ends at the next
// blank unless quoted, and its backslashes are always literal.
std::vector<std::wstring> CommandLineToArgvW(const std::wstring& commandLine);

// Copies a run of the line that the rules do not apply to into the argument, leaving position
// behind it; false, changing nothing, where no such run starts.
using VerbatimRun = std::function<bool(const std::wstring& line, std::size_t& position, std::wstring& argument)>;

// The arguments (not the program) from position to the end of the line, by the rules above;
// verbatim, when given, is asked first at each step of an argument.
std::vector<std::wstring> SplitCommandLineArguments(const std::wstring& line, std::size_t position,
                                                    const VerbatimRun& verbatim = nullptr);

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

// The identity of the calling process.
ProcessIdentity ThisProcess();

// Programs started as children of the caller, waited for through their process handle.

constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

// The exit code of a process that still runs.
constexpr DWORD STILL_ACTIVE = 259;

constexpr DWORD STARTF_USESTDHANDLES = 0x100;

struct STARTUPINFOW {
  DWORD dwFlags = 0;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;  // signalled when the process has ended
  DWORD dwProcessId = 0;
};

// A handle of the caller's own standard input, output or error (the same handle each time),
// for passing on to a started program; INVALID_HANDLE_VALUE with the last error when the
// caller has none.
HANDLE GetStdHandle(DWORD standardHandle);

// True for an argument that CreateProcessW hands on as a path of this machine: a whole Windows
// path on a drive ("C:\..." or "C:/...").
bool IsMappedArgument(const std::wstring& argument);

// Starts the program file (a Windows path, mapped; no search path, no extension added) with
// the arguments of the command line, split by CommandLineToArgvW, never through a shell. An
// argument that IsMappedArgument takes reaches the program as the path it maps to on a drive
// of the machine, its "." and ".." names as written (MapPathAsWritten). The program gets the
// caller's environment and current folder. With STARTF_USESTDHANDLES its standard input,
// output and error are the descriptors of the three handles (a handle without one gives
// /dev/null); without, the caller's own. No other descriptor of the caller reaches it. Started
// by a thread that acts as another account, it runs wholly as that account. False with the last
// error when it could not be started (ERROR_FILE_NOT_FOUND for a missing program,
// ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT).
BOOL CreateProcessW(const std::wstring& applicationName, const std::wstring& commandLine,
                    const STARTUPINFOW& startupInfo, PROCESS_INFORMATION& processInformation);

// STILL_ACTIVE while the process runs; its exit status once it has ended (128 plus the signal
// number for a program ended by a signal). A process whose handle is closed while it runs is
// reaped when it ends.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

}  // namespace platform
