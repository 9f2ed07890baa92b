/*
 * Tests the platform's thread calls: a thread runs its routine once, on a thread id of its own,
 * and its handle becomes and stays signalled when it ends. Its exit code is the routine's return
 * value or the argument to ExitThread. The records below reach each routine through its void
 * parameter; a record can carry a mutex that the routine takes and never releases, so the main
 * thread can see the mutex abandoned once the thread has ended. The tests also cover suspension,
 * closing a suspended thread's handle, bad arguments and forked children.
 */
#include "platform/kernel/thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/handle.h"
#include "platform/kernel/mutex.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/child_process.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Shared between a test and Routine: runs counts how often the routine ran, id holds the thread id
// the routine saw, and a non-null mutex is one the routine takes and keeps.
struct Record {
  std::atomic<int> runs{0};
  std::atomic<DWORD> id{0};
  HANDLE mutex = nullptr;
};

DWORD Routine(void* parameter) {
  auto* record = static_cast<Record*>(parameter);
  record->id = GetCurrentThreadId();
  ++record->runs;
  // The mutex is created unowned, so a zero timeout is enough for this thread to take it.
  if (record->mutex != nullptr) WaitForSingleObject(record->mutex, 0);  // ends owning it
  return 77;
}

}  // namespace

TEST(ThreadTest, RunsAndSignalsItsHandleWhenItEnds) {
  Record record;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &Routine, &record, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_EQ(record.runs, 1);
  EXPECT_EQ(record.id, id);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 77u);
  // ResumeThread returns the suspend count from before the call; a thread that was never suspended
  // gives 0, even after it has ended.
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadTest, SuspendedThreadRunsOnlyAfterResume) {
  Record record;
  // CREATE_SUSPENDED leaves the routine unstarted, so the 50 ms wait must time out and the exit
  // code must read STILL_ACTIVE.
  HANDLE thread = CreateThread(nullptr, 64 * 1024, &Routine, &record, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(record.runs, 0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The count was 1 before this call, which brings it to 0 and lets the routine run.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(record.runs, 1);
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

TEST(ThreadTest, SuspendedThreadWhoseHandleClosesNeverRuns) {
  Record record;
  HANDLE thread = CreateThread(nullptr, 0, &Routine, &record, CREATE_SUSPENDED, nullptr);
  // The only handle goes before any resume, so nothing can start the thread; the 50 ms sleep would
  // give a started routine time to bump runs.
  CloseHandle(thread);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(record.runs, 0);
}

TEST(ThreadTest, MutexesOfAnEndedThreadAreAbandonedBeforeItsHandleIsSignalled) {
  Record record;
  record.mutex = CreateMutexW(nullptr, 0, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, &Routine, &record, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  // The handle is already signalled, so the mutex must already be abandoned; this wait also makes
  // the main thread its owner, which is why it is released next.
  EXPECT_EQ(WaitForSingleObject(record.mutex, 0), WAIT_ABANDONED_0);
  ReleaseMutex(record.mutex);
  CloseHandle(thread);
  CloseHandle(record.mutex);
}

TEST(ThreadTest, FailuresSetTheLastError) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // ResumeThread reports failure as (DWORD)-1 instead of a count.
  EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ThreadTest, CurrentThreadIdDiffersBetweenThreads) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, mine);
  EXPECT_NE(other, 0u);
}

TEST(ThreadTest, ForkedChildHasAThreadIdOfItsOwn) {
  const DWORD mine = GetCurrentThreadId();
  // The child returns 0 only if its id differs from the parent's and equals its own process id;
  // WaitChild hands back that exit code.
  const pid_t child = ForkChild(
      [mine] { return GetCurrentThreadId() != mine && GetCurrentThreadId() == static_cast<DWORD>(getpid()) ? 0 : 1; });
  EXPECT_EQ(WaitChild(child), 0);
}

namespace {

// Filled by EndsInTheMiddle: destroyed turns true only if the Guard's destructor runs, and the
// mutex is taken and left owned, as with Record.
struct EndedEarly {
  std::atomic<bool> destroyed{false};
  std::atomic<bool> ranOn{false};
  HANDLE mutex = nullptr;
};

DWORD EndsInTheMiddle(void* parameter) {
  auto* record = static_cast<EndedEarly*>(parameter);
  struct Guard {
    EndedEarly* record;
    ~Guard() { record->destroyed = true; }
  } guard{record};
  WaitForSingleObject(record->mutex, 0);
  // ExitThread ends the thread here without returning, so the Guard above is never destroyed and
  // the mutex stays owned by a thread that no longer exists.
  ExitThread(9);
}

}  // namespace

TEST(ThreadTest, ExitThreadEndsOnlyTheThreadAtOnceAndSignalsItsHandle) {
  EndedEarly record;
  record.mutex = CreateMutexW(nullptr, 0, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, &EndsInTheMiddle, &record, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_FALSE(record.destroyed);  // nothing more of the thread ran
  EXPECT_EQ(WaitForSingleObject(record.mutex, 0), WAIT_ABANDONED_0);
  CloseHandle(record.mutex);
  CloseHandle(thread);
}
