#include "platform/services/process.h"
#include "platform/services/process_watch.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/last_error.h"
#include "support/temp_machine.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(CommandLineToArgvW, SplitsByTheWindowsRules) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"  prog\ta  \t b  ", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\x.exe\" arg", {L"C:\\Program Files\\x.exe", L"arg"}},
      {L"C:\\dir\\prog.exe x\\y", {L"C:\\dir\\prog.exe", L"x\\y"}},
      {L"prog \"a b\" c", {L"prog", L"a b", L"c"}},
      {L"prog a\\\\\\\"b", {L"prog", L"a\\\"b"}},
      {L"prog a\\\\\\\\\"b c\"", {L"prog", L"a\\\\b c"}},
      {L"prog \"a\"\"b\"", {L"prog", L"a\"b"}},
      {L"prog \"\" x", {L"prog", L"", L"x"}},
      {L"prog \"unterminated arg", {L"prog", L"unterminated arg"}},
      {L"prog x;rm -rf / $(y)", {L"prog", L"x;rm", L"-rf", L"/", L"$(y)"}},
      {L"   ", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineToArgvW(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
}

bool WaitUntilGone(const ProcessIdentity& process) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (IsProcessAlive(process) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  return !IsProcessAlive(process);
}

TEST(StartDetachedProcess, StartsAProgramInItsOwnSessionThatIsNoChildOfTheCaller) {
  TempMachine machine;
  ProcessIdentity sleeper;
  ASSERT_TRUE(StartDetachedProcess({"/bin/sleep", "30"}, {}, machine.Root(), sleeper));
  EXPECT_TRUE(IsProcessAlive(sleeper));
  EXPECT_NE(getsid(sleeper.pid), getsid(0));
  EXPECT_EQ(waitpid(sleeper.pid, nullptr, WNOHANG), -1);  // not ours to reap
  ASSERT_EQ(kill(sleeper.pid, SIGKILL), 0);
  EXPECT_TRUE(WaitUntilGone(sleeper));

  // A later process with the same pid is not the one that was started.
  ProcessIdentity self;
  ASSERT_TRUE(IdentifyProcess(getpid(), self));
  EXPECT_TRUE(IsProcessAlive(self));
  EXPECT_FALSE(IsProcessAlive(ProcessIdentity{self.pid, self.startTime + 1}));
}

// A process found running is watched from then on: it reads as gone as soon as it has ended,
// before it is reaped, and another start time with its pid never passes for it.
TEST(IsWatchedProcessRunning, AProcessFoundRunningReadsAsGoneOnceItHasEnded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  ProcessIdentity running;
  ASSERT_TRUE(IdentifyProcess(child, running));
  EXPECT_TRUE(IsWatchedProcessRunning(running));
  EXPECT_TRUE(IsWatchedProcessRunning(running));  // asked again, of what is watched
  EXPECT_FALSE(IsWatchedProcessRunning(ProcessIdentity{child, running.startTime + 1}));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, child, &ended, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(IsWatchedProcessRunning(running));  // ended, not reaped
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(IsWatchedProcessRunning(running));
}

// A process whose main thread has ended reads as gone, while its other threads still end: a
// killed service's record counts as stopped by then, so that it can start again.
TEST(IsProcessAlive, AProcessWhoseMainThreadHasEndedReadsAsGone) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pthread_t other;
    pthread_create(&other, nullptr, [](void*) -> void* { for (;;) pause(); }, nullptr);
    char byte;
    [[maybe_unused]] const auto read = ::read(go[0], &byte, 1);
    syscall(SYS_exit, 0);  // ends this thread alone, without unwinding into the test's frames
  }
  ProcessIdentity running;
  ASSERT_TRUE(IdentifyProcess(child, running));
  EXPECT_TRUE(IsProcessAlive(running));
  EXPECT_TRUE(IsProcessAlive(running));  // asked again, of what is watched
  ASSERT_EQ(write(go[1], "x", 1), 1);
  EXPECT_TRUE(WaitUntilGone(running));
  EXPECT_EQ(kill(child, 0), 0) << "the other thread of the process still runs";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(go[0]);
  close(go[1]);
}

TEST(StartDetachedProcess, GivesTheProgramItsFolderAndEnvironment) {
  TempMachine machine;
  ProcessIdentity writer;
  ASSERT_TRUE(StartDetachedProcess({"/bin/sh", "-c", "printf %s \"$VELLORAN_TEST_VALUE\" > written"},
                                   {"VELLORAN_TEST_VALUE=given"}, machine.Root(), writer));
  ASSERT_TRUE(WaitUntilGone(writer));
  std::ifstream written(machine.Path("written"));
  std::string value;
  written >> value;
  EXPECT_EQ(value, "given");
}

TEST(StartDetachedProcess, AMissingProgramFails) {
  TempMachine machine;
  ProcessIdentity none;
  EXPECT_FALSE(StartDetachedProcess({machine.Path("missing")}, {}, machine.Root(), none));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(StartDetachedProcess({}, {}, machine.Root(), none));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
