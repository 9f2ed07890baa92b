/*
 * Tests the Mutex wrapper and MutexLock: whether a named mutex already existed for each opener and
 * across a fork, the fixed names behind LogMutex and ConsoleMutex, and recursive exclusion between
 * threads and processes. They also cover an abandoned mutex, which a lock still takes, and a name
 * held by an event, where construction throws Win32Exception. Each test on named objects first
 * builds a TempMachine.
 */
#include "base/mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/event.h"
#include "base/exception.h"
#include "platform/kernel/mutex.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace std::chrono_literals;

TEST(BaseMutexTest, AlreadyExistedForTheSecondOpenerOnly) {
  TempMachine machine;
  Mutex first(L"Global\\t");
  Mutex second(L"Global\\t");
  EXPECT_FALSE(first.AlreadyExisted());
  EXPECT_TRUE(second.AlreadyExisted());
  // The parent's first and second stay open across the fork, so the child's opener must see the
  // name existing and returns 0 only then.
  const pid_t child = ForkChild([] {
    Mutex theirs(L"Global\\t");
    return theirs.AlreadyExisted() ? 0 : 1;
  });
  EXPECT_EQ(WaitChild(child), 0);
  Mutex unnamed;
  EXPECT_FALSE(unnamed.AlreadyExisted());
}

TEST(BaseMutexTest, SharedNamesOfLogAndConsoleMutexes) {
  TempMachine machine;
  LogMutex log;
  ConsoleMutex console;
  EXPECT_FALSE(log.AlreadyExisted());
  EXPECT_FALSE(console.AlreadyExisted());
  // Opening the two fixed names directly reports them existing, which shows LogMutex and
  // ConsoleMutex are built on exactly these names.
  EXPECT_TRUE(Mutex(L"Global\\com.velloran.logging").AlreadyExisted());
  EXPECT_TRUE(Mutex(L"Global\\com.velloran.console").AlreadyExisted());
  EXPECT_TRUE(LogMutex().AlreadyExisted());
}

TEST(BaseMutexTest, LockExcludesOtherThreadsAndNests) {
  Mutex mutex;
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      MutexLock lock(mutex);
      MutexLock nested(mutex);  // recursive within the thread
      // exchange returns the previous flag, so true means another thread was inside the locked
      // section at the same time.
      if (inside.exchange(true)) ++overlaps;
      inside = false;
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(overlaps, 0);
  // With every thread joined the mutex is free, so a zero-timeout wait takes it at once; the
  // release returns it.
  EXPECT_EQ(platform::WaitForSingleObject(mutex.GetHandle(), 0), platform::WAIT_OBJECT_0);
  platform::ReleaseMutex(mutex.GetHandle());
}

TEST(BaseMutexTest, LockExcludesOtherProcesses) {
  TempMachine machine;
  LogMutex mutex;
  Event held(L"Global\\held");
  Event release(L"Global\\release");
  const pid_t child = ForkChild([] {
    LogMutex theirs;
    MutexLock lock(theirs);
    Event(L"Global\\held").Set();
    Event(L"Global\\release").Wait(10000);
    return 0;
  });
  ASSERT_EQ(held.Wait(10000), platform::WAIT_OBJECT_0);
  // The child holds the lock until release is set, so a 50 ms wait here must time out.
  EXPECT_EQ(platform::WaitForSingleObject(mutex.GetHandle(), 50), platform::WAIT_TIMEOUT);
  release.Set();
  {
    MutexLock lock(mutex);
    EXPECT_EQ(WaitChild(child), 0);
  }
}

TEST(BaseMutexTest, AbandonedMutexCountsAsTaken) {
  TempMachine machine;
  Mutex mutex(L"Global\\Velloran Config File");
  Event held(L"Global\\held");
  const pid_t child = ForkChild([]() -> int {
    Mutex theirs(L"Global\\Velloran Config File");
    platform::WaitForSingleObject(theirs.GetHandle(), platform::INFINITE);
    Event(L"Global\\held").Set();
    // _exit ends the child without releasing, leaving the mutex abandoned.
    _exit(3);  // dies holding it
  });
  ASSERT_EQ(held.Wait(10000), platform::WAIT_OBJECT_0);
  {
    MutexLock lock(mutex);  // returns: taken although abandoned
    EXPECT_EQ(WaitChild(child), 3);
    std::atomic<platform::DWORD> other{0};
    // A separate thread is needed: the mutex nests, so this thread's own wait would succeed.
    std::thread([&] { other = platform::WaitForSingleObject(mutex.GetHandle(), 0); }).join();
    EXPECT_EQ(other, platform::WAIT_TIMEOUT);  // held by this scope
  }
  std::atomic<platform::DWORD> after{0};
  std::thread([&] {
    after = platform::WaitForSingleObject(mutex.GetHandle(), 0);
    platform::ReleaseMutex(mutex.GetHandle());
  }).join();
  EXPECT_EQ(after, platform::WAIT_OBJECT_0);  // released by the lock's end, in order again
}

TEST(BaseMutexTest, NameOfAnEventThrowsFromLine35) {
  TempMachine machine;
  // An event already holds the name, so making the mutex fails with ERROR_INVALID_HANDLE, code 6.
  Event event(L"Global\\com.velloran.console");
  try {
    ConsoleMutex mutex;
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_INVALID_HANDLE);
    EXPECT_EQ(error.GetMessage(), L"code:6 The handle is invalid. (mutex.cpp - 35)");
  }
}
