// Programs started as children: standard handles, the process handle, exit codes, and the
// account a program runs as when the starting thread acts as another one.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/files/path_map.h"
#include "platform/io.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "platform/services/process.h"
#include "support/temp_machine.h"

namespace platform {
namespace {

class ChildProcessTest : public ::testing::Test {
 protected:
  // A script in a folder that every account may read, started directly.
  std::wstring Script(const std::string& body) {
    const std::string folder = machine_.Path("programs");
    std::filesystem::create_directories(folder);
    chmod(machine_.Root().c_str(), 0755);
    chmod(folder.c_str(), 0755);
    const std::string path = folder + "/script.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return ToWindowsPath(path);
  }

  // Runs the program with its output and error into a pipe; returns what it wrote and its exit code.
  std::string RunCaptured(const std::wstring& program, const std::wstring& commandLine, DWORD& exitCode) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd));
    STARTUPINFOW startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION started;
    const bool ok = CreateProcessW(program, commandLine, startup, started);
    CloseHandle(writeEnd);
    std::string output;
    if (ok) {
      char buffer[256];
      DWORD read = 0;
      while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
      EXPECT_EQ(WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
      EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
      CloseHandle(started.hProcess);
    }
    CloseHandle(readEnd);
    return output;
  }

  TempMachine machine_;
};

TEST_F(ChildProcessTest, ProgramWritesIntoItsHandlesAndEndsWithItsCode) {
  const std::wstring program = Script("echo \"$1|$2\"\necho oops >&2\nls /proc/self/fd | wc -l\nexit 7\n");
  DWORD exitCode = 0;
  const std::string output = RunCaptured(program, L"script \"a b\" C:\\x", exitCode);
  std::string mapped;
  ASSERT_TRUE(MapPath(L"C:\\x", mapped));
  // Only the three standard descriptors (and the one ls lists itself with) reach the program.
  EXPECT_EQ(output, "a b|" + mapped + "\noops\n4\n");
  EXPECT_EQ(exitCode, 7u);

  // exec: the signal must reach the sleeping program, not a shell that waits for it first.
  const std::wstring sleeper = Script("exec sleep 30\n");
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  ASSERT_TRUE(CreateProcessW(sleeper, L"sleeper", startup, started));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
  EXPECT_EQ(exitCode, STILL_ACTIVE);
  kill(static_cast<pid_t>(started.dwProcessId), SIGTERM);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
  EXPECT_EQ(exitCode, 128u + SIGTERM);
  CloseHandle(started.hProcess);

  EXPECT_FALSE(CreateProcessW(ToWindowsPath(machine_.Path("none")), L"none", startup, started));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A thread that acts as another account (as a Run As group makes it) starts programs that are
// wholly that account: real, effective and saved ids, with no way back to root.
TEST_F(ChildProcessTest, ProgramOfAThreadActingAsAnotherAccountRunsWhollyAsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another account needs root; run the tests as root to check it";
  const std::wstring program = Script("grep -E '^(Uid|Gid):' /proc/self/status\nid -G\n");
  constexpr long kNobody = 65534;
  std::string output;
  DWORD exitCode = 1;
  std::thread acting([&] {
    const gid_t none[] = {static_cast<gid_t>(kNobody)};
    // Per-thread changes, as impersonation makes them; saved ids stay root to come back.
    ASSERT_EQ(syscall(SYS_setgroups, 1, none), 0);
    ASSERT_EQ(syscall(SYS_setresgid, -1, kNobody, -1), 0);
    ASSERT_EQ(syscall(SYS_setresuid, -1, kNobody, -1), 0);
    output = RunCaptured(program, L"script", exitCode);
    EXPECT_EQ(syscall(SYS_setresuid, -1, 0, -1), 0);
    EXPECT_EQ(syscall(SYS_setresgid, -1, 0, -1), 0);
  });
  acting.join();
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(output, "Uid:\t65534\t65534\t65534\t65534\nGid:\t65534\t65534\t65534\t65534\n65534\n");
}

}  // namespace
}  // namespace platform
