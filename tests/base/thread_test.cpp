/*
 * Tests the Thread base class through small subclasses whose Run is the thread body. Worker starts
 * suspended, counts its runs and blocks on its stop event until signalled; its destructor sets
 * that event and then waits, so the thread has ended before the object is gone. The tests cover
 * the suspend count that Resume returns, waiting on a thread that has ended, destroying a thread
 * that never started, the throw site of a failed Resume, and an exception that leaves Run being
 * logged while the test process carries on.
 */
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/event.h"
#include "base/exception.h"
#include "base/registry.h"
#include "platform/files/path_map.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

using namespace std::chrono_literals;

namespace {

class Worker : public Thread {
 public:
  explicit Worker(platform::DWORD flags = platform::CREATE_SUSPENDED) : Thread(flags) {}
  // Setting stop before Wait lets a running Run return; for a thread that was never resumed, the
  // tests below expect Wait to return at once as well.
  ~Worker() override {
    stop.Set();
    Wait();
  }

  platform::DWORD Run() override {
    ++runs;
    stop.Wait(platform::INFINITE);
    // The exit code is not checked: Wait reports WAIT_OBJECT_0, not this value.
    return 5;
  }

  Event stop{false};
  std::atomic<int> runs{0};
};

}  // namespace

TEST(ThreadBaseTest, SuspendedUntilResume) {
  Worker worker;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(worker.runs, 0);
  // Resume returns the previous suspend count: 1 on the first call, and 0 once the thread is
  // already running.
  EXPECT_EQ(worker.Resume(), 1u);
  // Polls up to 500 x 2 ms = 1 s for the new thread to start.
  for (int i = 0; i < 500 && worker.runs == 0; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(worker.runs, 1);
  EXPECT_EQ(worker.Resume(), 0u);
  worker.stop.Set();
  EXPECT_EQ(worker.Wait(), platform::WAIT_OBJECT_0);
  EXPECT_EQ(worker.Wait(), 0u);  // no thread held any more
  EXPECT_EQ(worker.runs, 1);
}

TEST(ThreadBaseTest, WaitOnAnEndedThreadReturnsAtOnce) {
  Worker worker;
  worker.stop.Set();
  worker.Resume();
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(worker.Wait(), platform::WAIT_OBJECT_0);
  // Once the thread has ended, Wait must return at once; 100 ms allows for scheduling.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(ThreadBaseTest, NeverStartedThreadIsDestroyedAtOnce) {
  std::atomic<bool> destroyed{false};
  // Destruction runs on a detached thread, so a hang shows up as a failed check after 1000 x 2 ms
  // = 2 s instead of a stuck test.
  std::thread([&] {
    { Worker worker; }
    destroyed = true;
  }).detach();
  for (int i = 0; i < 1000 && !destroyed; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(destroyed);
}

TEST(ThreadBaseTest, NeverStartedThreadDoesNotRun) {
  class Counting : public Thread {
   public:
    explicit Counting(std::atomic<int>& runs) : Thread(platform::CREATE_SUSPENDED), runs_(runs) {}
    platform::DWORD Run() override { return ++runs_; }
    std::atomic<int>& runs_;
  };
  std::atomic<int> runs{0};
  { Counting never(runs); }
  // Run must not be called during or after destruction; the 20 ms pause gives a stray start time
  // to show up.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(runs, 0);
}

TEST(ThreadBaseTest, ResumeFailureThrowsFromLine19) {
  class Broken : public Thread {
   public:
    Broken() : Thread(platform::CREATE_SUSPENDED) {}
    platform::DWORD Run() override { return 0; }
  };
  Broken thread;
  thread.Resume();
  thread.Wait();  // lets the handle go: no thread is there to resume
  try {
    thread.Resume();
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    // Resume on a released handle fails with code 6 at the Thread.cpp throw site.
    EXPECT_EQ(error.GetMessage(), L"code:6 The handle is invalid. (Thread.cpp - 19)");
  }
}

namespace {

class ThrowingWorker : public Thread {
 public:
  ThrowingWorker() : Thread(platform::CREATE_SUSPENDED) {}
  // There is no stop event here: Run throws at once, so Wait only has to let the thread end.
  ~ThrowingWorker() override { Wait(); }
  platform::DWORD Run() override { throw Exception(L"worker failed", 7, L"worker.cpp"); }
};

}  // namespace

TEST(ThreadBaseTest, AnExceptionLeavingRunIsLoggedAndEndsOnlyTheThread) {
  TempMachine machine;
  const std::string logPath = machine.Path("vllog.txt");
  // The log goes to vllog.txt inside this machine, so the test can read what the thread wrote.
  SetRegistryString(L"LogFile", platform::ToWindowsPath(logPath));
  {
    ThrowingWorker worker;
    worker.Resume();
    EXPECT_EQ(worker.Wait(), platform::WAIT_OBJECT_0);
  }
  const std::string text = ReadWholeFile(logPath);
  // The log line carries the [Error] tag and the thrown text with its file and line; reaching this
  // check shows the process survived the exception.
  EXPECT_NE(text.find("[Error]worker failed (worker.cpp-7)"), std::string::npos) << text;
}
