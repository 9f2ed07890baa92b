/*
 * Opens a document, folder or web address by handing it to xdg-open. ShellExecuteW checks the verb
 * and the target, turns the target into the launcher's argument (an address as UTF-8, a file as an
 * existing absolute POSIX path), then finds xdg-open on PATH and spawns it directly. A detached
 * thread reaps the launcher while the caller waits at most five seconds for its exit status, which
 * becomes a Windows result code and last error. IsUserAnAdmin only tests the effective user id.
 */
#include "platform/shell/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

extern char** environ;

namespace platform {

namespace {

// A launcher that has not ended by then has started its program: the open has worked.
constexpr auto kLauncherAnswerTime = std::chrono::seconds(5);
// xdg-open's exit code for a file that does not exist.
constexpr int kLauncherFileNotFound = 2;

// Result carries a code in the handle type; Failed also sets the last error through Fail and
// returns that handle.
HINSTANCE Result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
HINSTANCE Failed(DWORD error, std::uintptr_t code) { return Fail(error, Result(code)); }
// Any result above 32 reads as success to callers, so this is the one success value returned.
const HINSTANCE kOpened = Result(42);

bool IsWebAddress(const std::wstring& target) {
  const std::wstring lower = AsciiLower(target);
  for (const wchar_t* scheme : {L"http://", L"https://", L"mailto:"}) {
    if (lower.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

std::string FindLauncher() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // Using <= tries an empty entry after a trailing colon as the current folder: "/usr/bin:" tries
  // "/usr/bin/xdg-open", then "./xdg-open".
  while (start <= folders.size()) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/xdg-open";
    // The first executable candidate wins; none gives the empty string.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

// The target as the launcher takes it: an address as it is, a file as an existing absolute
// path (never one that could read as an option). False with the last error otherwise.
bool LauncherArgument(const std::wstring& target, std::string& argument) {
  if (IsWebAddress(target)) {
    argument = WideToUtf8(target);
    return true;
  }
  std::string posixPath;
  if (!MapPath(target, posixPath)) return false;
  struct stat info {};
  if (stat(posixPath.c_str(), &info) != 0) return FailForPath(posixPath), false;
  // A relative mapped path is joined to the current folder, so it starts with '/' and cannot be
  // taken for an option.
  if (posixPath.front() != '/') {
    char* folder = getcwd(nullptr, 0);
    if (folder == nullptr) return FailWithErrno(), false;
    posixPath = std::string(folder) + "/" + posixPath;
    std::free(folder);
  }
  argument = posixPath;
  return true;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, const wchar_t* verb, const wchar_t* file, const wchar_t*, const wchar_t*, int) {
  // A null or empty verb counts as "open", and case is ignored.
  if (verb != nullptr && *verb != L'\0' && AsciiLower(verb) != L"open")
    return Failed(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
  if (file == nullptr || *file == L'\0') return Failed(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
  std::string argument;
  if (!LauncherArgument(file, argument)) {
    // Not found gives SE_ERR_FNF, access denied SE_ERR_ACCESSDENIED, any other error SE_ERR_PNF,
    // with that error kept as the last error.
    const DWORD error = GetLastError();
    return Failed(error, error == ERROR_FILE_NOT_FOUND  ? SE_ERR_FNF
                         : error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED
                                                        : SE_ERR_PNF);
  }
  const std::string launcher = FindLauncher();
  if (launcher.empty()) return Failed(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);

  // Without a shell, characters in the target are never interpreted; the list ends with the null
  // that posix_spawn needs.
  std::vector<char*> arguments = {const_cast<char*>("xdg-open"), argument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, launcher.c_str(), nullptr, nullptr, arguments.data(), environ);
  // posix_spawn returns its error number instead of setting errno; every failure is reported as no
  // association.
  if (spawned != 0) return Failed(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);

  // The waiting thread reaps the launcher whenever it ends; the caller waits only a while.
  auto exitStatus = std::make_shared<std::promise<int>>();
  // The promise is shared so that it outlives this call when the launcher runs longer than the
  // wait.
  std::future<int> answer = exitStatus->get_future();
  std::thread([child, exitStatus] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    exitStatus->set_value(status);
  }).detach();
  // A launcher still running after the wait counts as opened.
  if (answer.wait_for(kLauncherAnswerTime) != std::future_status::ready) return kOpened;
  const int status = answer.get();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kOpened;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kLauncherFileNotFound)
    return Failed(ERROR_FILE_NOT_FOUND, SE_ERR_FNF);
  // Any other exit code, or an end by a signal, means nothing could open the target.
  return Failed(ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC);
}

BOOL IsUserAnAdmin() { return geteuid() == 0 ? 1 : 0; }

}  // namespace platform
