/*
 * Checks mutexes. An unnamed mutex is recursive and owned by a thread, not by a handle. Named
 * "Global\\" mutexes in a temp machine are shared by every handle and forked process that opens
 * the name, and each later opener gets ERROR_ALREADY_EXISTS. Waiters are woken by a release, or by
 * the holder's death, rather than found by polling. A thread or process that ends while owning the
 * mutex leaves it abandoned, and the next taker gets WAIT_ABANDONED_0.
 */
#include "platform/kernel/mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Waits from a new thread, so the result shows whether some other thread owns the mutex. 0xDEAD
// marks a result never set. A successful wait is released before the thread ends unless asked not
// to, because a thread that ends owning it would leave it abandoned.
DWORD WaitOnOtherThread(HANDLE mutex, DWORD milliseconds, bool release = true) {
  DWORD result = 0xDEADu;
  std::thread([&] {
    result = WaitForSingleObject(mutex, milliseconds);
    if (release && (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0)) ReleaseMutex(mutex);
  }).join();
  return result;
}

}  // namespace

TEST(MutexTest, UnnamedMutexIsRecursiveAndOwnedByThread) {
  HANDLE mutex = CreateMutexW(nullptr, 0, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  // The same thread takes it a second time at once: ownership is recursive and counted.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitOnOtherThread(mutex, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnOtherThread(mutex, 20), WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(mutex));
  // Two takes have now been matched by two releases, so nothing is owned and a third release
  // fails.
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(WaitOnOtherThread(mutex, 20), WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST(MutexTest, ReleaseByAnotherThreadFailsWithNotOwner) {
  HANDLE mutex = CreateMutexW(nullptr, 1, nullptr);  // owned by this thread
  BOOL released = 1;
  DWORD error = 0;
  std::thread([&] {
    // This thread never took the mutex, so its release is refused even though the mutex is held.
    released = ReleaseMutex(mutex);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(mutex);
}

TEST(MutexTest, WaiterIsWokenByRelease) {
  HANDLE mutex = CreateMutexW(nullptr, 1, nullptr);
  DWORD result = 0xDEADu;
  std::thread waiter([&] {
    result = WaitForSingleObject(mutex, 5000);
    ReleaseMutex(mutex);
  });
  // The sleep lets the waiter block first. The time check then shows the release woke it at once,
  // well before its 5000 ms limit.
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  ReleaseMutex(mutex);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  CloseHandle(mutex);
}

TEST(NamedMutexTest, AlreadyExistsForEverySecondOpener) {
  TempMachine machine;
  HANDLE first = CreateMutexW(nullptr, 0, L"Global\\m");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexW(nullptr, 0, L"Global\\m");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A forked child opening the same name finds it existing, and exit code 0 signals that. Once
  // both handles here are closed, a fresh child creates the name anew with ERROR_SUCCESS, so the
  // name lasts only while some handle holds it.
  const pid_t child = ForkChild([] {
    HANDLE mine = CreateMutexW(nullptr, 0, L"Global\\m");
    return mine != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1;
  });
  EXPECT_EQ(WaitChild(child), 0);
  CloseHandle(first);
  CloseHandle(second);
  const pid_t fresh = ForkChild([] {
    HANDLE mine = CreateMutexW(nullptr, 0, L"Global\\m");
    return mine != nullptr && GetLastError() == ERROR_SUCCESS ? 0 : 1;
  });
  EXPECT_EQ(WaitChild(fresh), 0);
}

TEST(NamedMutexTest, HandlesOfOneProcessShareOwnership) {
  TempMachine machine;
  HANDLE first = CreateMutexW(nullptr, 0, L"Global\\shared");
  HANDLE second = CreateMutexW(nullptr, 0, L"Global\\shared");
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // the same thread: recursion
  // Ownership follows the thread, not the handle: another thread times out on second while first
  // holds the mutex. It was taken twice, so both releases are needed before the other thread gets
  // it.
  EXPECT_EQ(WaitOnOtherThread(second, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_TRUE(ReleaseMutex(first));
  EXPECT_EQ(WaitOnOtherThread(second, 20), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(NamedMutexTest, InitialOwnerOnlyWhenCreated) {
  TempMachine machine;
  HANDLE mutex = CreateMutexW(nullptr, 1, L"Global\\owned");
  EXPECT_EQ(WaitOnOtherThread(mutex, 20), WAIT_TIMEOUT);
  HANDLE again = CreateMutexW(nullptr, 1, L"Global\\owned");  // exists: the flag is ignored
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(ReleaseMutex(mutex));
  // again names the same mutex, which is now unowned, so releasing through it fails.
  EXPECT_FALSE(ReleaseMutex(again));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(WaitOnOtherThread(again, 20), WAIT_OBJECT_0);
  CloseHandle(mutex);
  CloseHandle(again);
}

TEST(NamedMutexTest, ExclusionAcrossProcesses) {
  TempMachine machine;
  // Manual-reset named events coordinate with the child. "held" tells the parent that the child
  // owns the mutex, and "release" lets the child let go.
  HANDLE held = CreateEventW(nullptr, 1, 0, L"Global\\held");
  HANDLE release = CreateEventW(nullptr, 1, 0, L"Global\\release");
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\cross");
  const pid_t child = ForkChild([] {
    HANDLE mine = CreateMutexW(nullptr, 0, L"Global\\cross");
    if (WaitForSingleObject(mine, 5000) != WAIT_OBJECT_0) return 1;
    SetEvent(CreateEventW(nullptr, 1, 0, L"Global\\held"));
    WaitForSingleObject(CreateEventW(nullptr, 1, 0, L"Global\\release"), 10000);
    return ReleaseMutex(mine) ? 0 : 2;
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);
  // While the child holds the mutex, a 50 ms wait here times out.
  EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
  SetEvent(release);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_OBJECT_0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);  // woken, not found by a re-check
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
  CloseHandle(held);
  CloseHandle(release);
}

TEST(NamedMutexTest, HolderThatDiesLeavesItAbandoned) {
  TempMachine machine;
  HANDLE held = CreateEventW(nullptr, 1, 0, L"Global\\held");
  HANDLE die = CreateEventW(nullptr, 1, 0, L"Global\\die");
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\dying");
  const pid_t child = ForkChild([] {
    HANDLE mine = CreateMutexW(nullptr, 0, L"Global\\dying");
    if (WaitForSingleObject(mine, 5000) != WAIT_OBJECT_0) return 1;
    SetEvent(CreateEventW(nullptr, 1, 0, L"Global\\held"));
    WaitForSingleObject(CreateEventW(nullptr, 1, 0, L"Global\\die"), 10000);
    _exit(0);  // without releasing
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  SetEvent(die);
  const auto start = std::chrono::steady_clock::now();
  // The child exited without releasing, so this wait gets the mutex as abandoned and now owns it.
  EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_ABANDONED_0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);  // woken, not found by a re-check
  EXPECT_EQ(WaitChild(child), 0);
  // Taken now: released properly, the next taker finds it in order.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnOtherThread(mutex, 0), WAIT_OBJECT_0);
  CloseHandle(mutex);
  CloseHandle(held);
  CloseHandle(die);
}

TEST(NamedMutexTest, HolderKilledWhileOthersWaitWithoutTimeLimit) {
  TempMachine machine;
  HANDLE held = CreateEventW(nullptr, 1, 0, L"Global\\held");
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\killed");
  const pid_t child = ForkChild([] {
    HANDLE mine = CreateMutexW(nullptr, 0, L"Global\\killed");
    if (WaitForSingleObject(mine, 5000) != WAIT_OBJECT_0) return 1;
    SetEvent(CreateEventW(nullptr, 1, 0, L"Global\\held"));
    // Holding the mutex until SIGKILL means no code in the child ever runs to release it.
    for (;;) pause();
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);
  std::thread killer([child] {
    std::this_thread::sleep_for(100ms);
    kill(child, SIGKILL);
  });
  // An unlimited wait must still end, as abandoned, when the holder is killed 100 ms later.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED_0);
  killer.join();
  WaitChild(child);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
  CloseHandle(held);
}

TEST(NamedMutexTest, ThreadThatEndsOwningItLeavesItAbandoned) {
  TempMachine machine;
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\thread-end");
  // The thread takes the mutex and ends still owning it. The next wait here takes it as abandoned,
  // and after a release it is taken normally again.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}
