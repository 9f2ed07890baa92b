/*
 * Exercises the emulated kernel events: manual- and auto-reset modes, set, reset and pulse, waits
 * with timeouts, and how many of several waiting threads a signal wakes. It also checks that
 * completing an overlapped record fills it and sets its event, that an operation attached to an
 * event is performed while someone waits on it, and that a named event is one object shared by
 * every handle and process that opens the name. Named cases first build a TempMachine, and these
 * tests expect the object's file under its kernel folder, with owner-only modes, names that cannot
 * climb out, and refusal when the folder is open to other accounts.
 */
#include "platform/kernel/event.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/handle.h"
#include "platform/io.h"
#include "platform/kernel/mutex.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Waits in `count` threads at once; returns each one's result once all have ended.
std::vector<DWORD> WaitInThreads(HANDLE event, int count, DWORD milliseconds, const std::function<void()>& meanwhile) {
  // Each slot starts at a value that is neither WAIT_OBJECT_0 nor WAIT_TIMEOUT, so a thread that
  // stored nothing is counted as neither outcome.
  std::vector<DWORD> results(count, 0xDEADu);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&, i] { results[i] = WaitForSingleObject(event, milliseconds); });
  // The signal must come while the threads are already inside WaitForSingleObject, because a pulse
  // wakes only current waiters.
  std::this_thread::sleep_for(100ms);  // every thread is waiting by now
  meanwhile();
  // Join waits for the threads that time out too, so the call takes up to the given milliseconds.
  for (auto& thread : threads) thread.join();
  return results;
}

// For example, results {WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT} give 1 for WAIT_OBJECT_0 and 2
// for WAIT_TIMEOUT.
int CountOf(const std::vector<DWORD>& results, DWORD result) {
  return static_cast<int>(std::count(results.begin(), results.end(), result));
}

}  // namespace

// Arguments 1 and 0 ask for manual reset and not signalled; two zero-time waits both succeed
// because a wait does not consume a manual-reset event, and only ResetEvent makes the 10 ms wait
// time out.
TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  HANDLE event = CreateEventW(nullptr, 1, 0, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(event));
}

TEST(EventTest, InitialStateSignalled) {
  // Arguments 0 and 1 ask for auto reset and signalled at creation, so the first wait takes the
  // signal and the second finds none.
  HANDLE event = CreateEventW(nullptr, 0, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // auto reset: consumed
  CloseHandle(event);
}

// Three threads wait on an event while it is set or pulsed once: how many wake, and whether the
// event is signalled afterwards, for every mode, with and without a name.
struct WakeCase {
  // Returned by the name generator of the suite, so each case's name must be unique and usable in
  // a test name.
  const char* name;
  bool manualReset;
  const wchar_t* objectName;  // null: unnamed
  // SetEvent or PulseEvent, called once while all three threads wait.
  BOOL (*signal)(HANDLE);
  // How many of the three waits should return WAIT_OBJECT_0; all the others should time out.
  int woken;
  // What a zero-time wait should see once the threads have ended.
  bool signalledAfter;
};

class EventWakeTest : public ::testing::TestWithParam<WakeCase> {
 protected:
  // A fresh machine per case, so named objects of one case cannot carry state into the next.
  TempMachine machine_;
};

TEST_P(EventWakeTest, WakesItsWaitersAndLeavesItsState) {
  const WakeCase& c = GetParam();
  HANDLE event = CreateEventW(nullptr, c.manualReset, 0, c.objectName);
  ASSERT_NE(event, nullptr);
  // Waiters that must stay asleep are given a short time; the others a long one.
  const DWORD limit = c.woken == 3 ? 5000 : 300;
  // With AutoSetWakesOne the limit is 300 ms: one thread returns WAIT_OBJECT_0 and two return
  // WAIT_TIMEOUT; in the cases that wake all three, 5000 ms leaves room for a slow wake.
  const auto results = WaitInThreads(event, 3, limit, [&] { EXPECT_TRUE(c.signal(event)); });
  EXPECT_EQ(CountOf(results, WAIT_OBJECT_0), c.woken);
  EXPECT_EQ(CountOf(results, WAIT_TIMEOUT), 3 - c.woken);
  EXPECT_EQ(WaitForSingleObject(event, 0), c.signalledAfter ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
  CloseHandle(event);
}

// Each named case uses its own object name as well as its own machine.
INSTANTIATE_TEST_SUITE_P(
    Modes, EventWakeTest,
    ::testing::Values(WakeCase{"AutoSetWakesOne", false, nullptr, SetEvent, 1, false},
                      WakeCase{"ManualSetWakesAllAndStaysSet", true, nullptr, SetEvent, 3, true},
                      WakeCase{"AutoPulseWakesOne", false, nullptr, PulseEvent, 1, false},
                      WakeCase{"ManualPulseWakesAllAndResets", true, nullptr, PulseEvent, 3, false},
                      WakeCase{"NamedAutoSetWakesOne", false, L"Global\\auto-set", SetEvent, 1, false},
                      WakeCase{"NamedManualSetWakesAllAndStaysSet", true, L"Global\\manual-set", SetEvent, 3, true},
                      WakeCase{"NamedAutoPulseWakesOne", false, L"Global\\auto-pulse", PulseEvent, 1, false},
                      WakeCase{"NamedManualPulseWakesAllAndResets", true, L"Global\\manual-pulse", PulseEvent, 3,
                               false}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST(EventTest, PulseWithoutWaitersLeavesEventNotSignalled) {
  // The manual event starts signalled; pulsing it with nobody waiting still leaves it reset, and
  // the auto event's pulse leaves nothing behind for a later wait.
  HANDLE manual = CreateEventW(nullptr, 1, 1, nullptr);
  HANDLE automatic = CreateEventW(nullptr, 0, 0, nullptr);
  EXPECT_TRUE(PulseEvent(manual));
  EXPECT_TRUE(PulseEvent(automatic));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  CloseHandle(manual);
  CloseHandle(automatic);
}

// A handle of another kind, null and INVALID_HANDLE_VALUE are each refused with
// ERROR_INVALID_HANDLE.
TEST(EventTest, CallsOnOtherHandlesFailWithInvalidHandle) {
  HANDLE mutex = CreateMutexW(nullptr, 0, nullptr);
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ResetEvent(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(PulseEvent(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(mutex);
}

TEST(EventTest, ClosedHandleNoLongerNamesTheEvent) {
  HANDLE event = CreateEventW(nullptr, 1, 0, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  // Once closed, the handle value is refused by SetEvent and by a second CloseHandle.
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(event));
}

TEST(EventTest, CompleteOverlappedFillsRecordAndSetsEvent) {
  OVERLAPPED overlapped;
  // Starting at ERROR_IO_PENDING shows that the call replaced Internal with the status it was
  // given.
  overlapped.Internal = ERROR_IO_PENDING;
  overlapped.hEvent = CreateEventW(nullptr, 1, 0, nullptr);
  // A distinct error set beforehand lets the test tell whether CompleteOverlapped touched the last
  // error.
  SetLastError(ERROR_BROKEN_PIPE);
  CompleteOverlapped(&overlapped, ERROR_SUCCESS, 42);
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);  // the caller's error stays
  EXPECT_EQ(overlapped.Internal, ERROR_SUCCESS);
  EXPECT_EQ(overlapped.InternalHigh, 42u);
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 0), WAIT_OBJECT_0);
  CloseHandle(overlapped.hEvent);
  // A null record is accepted without effect.
  CompleteOverlapped(nullptr, 0, 0);  // nothing to complete
}

TEST(EventTest, PendingOperationRunsOnTheWaitingThread) {
  struct Operation : PendingOperation {
    FdPipe pipe;
    OVERLAPPED* overlapped = nullptr;
    std::atomic<int> performed{0};
    // The read end gets readable only once the writer thread has put its byte into the pipe.
    int Fd() const override { return pipe.read.Get(); }
    void Perform() override {
      char byte;
      // The pipe is non-blocking, so a read with nothing in it returns at once; only a one-byte
      // read counts and completes the record, which sets hEvent.
      if (read(pipe.read.Get(), &byte, 1) == 1) {
        ++performed;
        CompleteOverlapped(overlapped, ERROR_SUCCESS, 1);
      }
    }
  };
  auto operation = std::make_shared<Operation>();
  ASSERT_TRUE(MakePipe(operation->pipe, O_NONBLOCK));
  OVERLAPPED overlapped;
  overlapped.hEvent = CreateEventW(nullptr, 1, 0, nullptr);
  operation->overlapped = &overlapped;
  ASSERT_TRUE(AttachPendingOperation(overlapped.hEvent, operation));
  // Nothing is in the pipe yet, so this wait times out with the record incomplete.
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 20), WAIT_TIMEOUT);
  // The writer sleeps first so that the main thread is already in its 5000 ms wait when the byte
  // arrives.
  std::thread writer([&] {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(write(operation->pipe.write.Get(), "x", 1), 1);
  });
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), WAIT_OBJECT_0);
  writer.join();
  // Exactly one read was performed, and the record reports one byte.
  EXPECT_EQ(operation->performed, 1);
  EXPECT_EQ(overlapped.InternalHigh, 1u);
  // The operation is detached before the event's handle is closed.
  DetachPendingOperation(overlapped.hEvent, operation.get());
  CloseHandle(overlapped.hEvent);
}

TEST(NamedEventTest, SecondOpenSharesObjectAndKeepsModeAndState) {
  TempMachine machine;
  HANDLE first = CreateEventW(nullptr, 1, 0, L"Global\\test-event");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The second call opens the existing object: its own mode and initial state are not applied,
  // which ERROR_ALREADY_EXISTS reports, against ERROR_SUCCESS for the first.
  HANDLE second = CreateEventW(nullptr, 0, 1, L"Global\\test-event");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);  // not signalled: the first's state
  // Setting through the first handle must wake the wait made through the second.
  std::thread setter([&] {
    std::this_thread::sleep_for(50ms);
    SetEvent(first);
  });
  EXPECT_EQ(WaitForSingleObject(second, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // manual reset: the first's mode
  // A reset through the second handle is seen through the first: both name one object.
  EXPECT_TRUE(ResetEvent(second));
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(NamedEventTest, ObjectEndsWithItsLastHandle) {
  TempMachine machine;
  HANDLE event = CreateEventW(nullptr, 1, 1, L"Global\\short-lived");
  CloseHandle(event);
  // With its last handle closed, the name makes a new object, in the state asked for now.
  event = CreateEventW(nullptr, 1, 0, L"Global\\short-lived");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // a new event, not the old state
  CloseHandle(event);
}

TEST(NamedEventTest, AutoResetNamedEventIsConsumedOnce) {
  TempMachine machine;
  HANDLE event = CreateEventW(nullptr, 0, 0, L"Global\\auto");
  // The first creator's auto-reset mode holds for this handle too, so the one wait made through it
  // takes the signal and the wait through event finds none.
  HANDLE other = CreateEventW(nullptr, 1, 0, L"Global\\auto");
  SetEvent(other);
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
  CloseHandle(other);
}

TEST(NamedEventTest, NameOfAnotherKindFailsWithInvalidHandle) {
  TempMachine machine;
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\taken");
  ASSERT_NE(mutex, nullptr);
  // Clearing the error first shows that ERROR_INVALID_HANDLE comes from the create that follows.
  SetLastError(0);
  EXPECT_EQ(CreateEventW(nullptr, 1, 0, L"Global\\taken"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE event = CreateEventW(nullptr, 1, 0, L"Global\\event");
  // The same refusal holds the other way round, a mutex on an event's name.
  EXPECT_EQ(CreateMutexW(nullptr, 0, L"Global\\event"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(mutex);
  CloseHandle(event);
  // Once nobody has it open, the name is free for any kind.
  mutex = CreateMutexW(nullptr, 0, L"Global\\event");
  EXPECT_NE(mutex, nullptr);
  CloseHandle(mutex);
}

TEST(NamedEventTest, SetInAnotherProcessWakesTheWaiter) {
  TempMachine machine;
  HANDLE event = CreateEventW(nullptr, 1, 0, L"Global\\cross-set");
  // The child exits 0 only when the name already named an object and its SetEvent succeeded; 1
  // otherwise.
  const pid_t child = ForkChild([] {
    std::this_thread::sleep_for(100ms);
    HANDLE mine = CreateEventW(nullptr, 1, 0, L"Global\\cross-set");
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    return existed && SetEvent(mine) ? 0 : 1;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
  // Returning well before the 10 s limit shows the wake came from the child, not from the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(WaitChild(child), 0);
  // The child has gone; the event stays set while this process holds it.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST(NamedEventTest, PulseInThisProcessReleasesWaiterOfAnother) {
  TempMachine machine;
  HANDLE ready = CreateEventW(nullptr, 1, 0, L"Global\\ready");
  HANDLE event = CreateEventW(nullptr, 1, 0, L"Global\\cross-pulse");
  const pid_t child = ForkChild([] {
    HANDLE mine = CreateEventW(nullptr, 1, 0, L"Global\\cross-pulse");
    // The child signals ready only after opening its own handle, so the object exists and the
    // child is about to wait.
    SetEvent(CreateEventW(nullptr, 1, 0, L"Global\\ready"));
    return WaitForSingleObject(mine, 10000) == WAIT_OBJECT_0 ? 0 : 1;
  });
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  // A pulse reaches only threads already waiting, so this pause lets the child get into its wait.
  std::this_thread::sleep_for(200ms);  // the child is in its wait
  PulseEvent(event);
  EXPECT_EQ(WaitChild(child), 0);
  // The manual-reset event wakes the other process's waiter yet ends not signalled.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
  CloseHandle(ready);
}

TEST(NamedEventTest, KernelFolderIsWritableByItsOwnerOnly) {
  TempMachine machine;
  HANDLE event = CreateEventW(nullptr, 1, 0, L"Global\\modes");
  struct stat folder {};
  ASSERT_EQ(stat(machine.Path("kernel").c_str(), &folder), 0);
  // The folder is 0755 and owned by the effective user; each object's file is named after the
  // object, with the backslash written as %5C and a suffix for its kind.
  EXPECT_EQ(folder.st_mode & 0777, 0755u);
  EXPECT_EQ(folder.st_uid, geteuid());
  struct stat file {};
  ASSERT_EQ(stat(machine.Path("kernel/Global%5Cmodes.evt").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);  // not even readable: a reader could hold its flock
  CloseHandle(event);

  // A folder that other accounts could write into is refused.
  ASSERT_EQ(chmod(machine.Path("kernel").c_str(), 0777), 0);
  // With the folder writable by everyone, both kinds of object are refused with
  // ERROR_ACCESS_DENIED.
  EXPECT_EQ(CreateEventW(nullptr, 1, 0, L"Global\\modes"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateMutexW(nullptr, 0, L"Global\\modes2"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(NamedEventTest, NamesCannotLeaveTheFolder) {
  TempMachine machine;
  // A name with dots and both kinds of slash, and a 1000-character name, are both accepted.
  HANDLE event = CreateEventW(nullptr, 1, 0, L"..\\../escape/x");
  ASSERT_NE(event, nullptr);
  HANDLE longName = CreateEventW(nullptr, 1, 0, std::wstring(1000, L'n').c_str());
  EXPECT_NE(longName, nullptr);
  // Every file of the objects lies in the kernel folder itself.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(machine.Root())) {
    // Every regular file must sit directly in the kernel folder, and it must be the only folder
    // under the root.
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path().parent_path(), machine.Path("kernel")) << entry.path();
    } else if (entry.is_directory()) {
      EXPECT_EQ(entry.path(), machine.Path("kernel"));
    }
  }
  CloseHandle(event);
  CloseHandle(longName);
}

TEST(NamedEventTest, AnotherAccountCanNeitherOpenNorLockTheObjects) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another account";
  TempMachine machine;
  // The root is opened for entry so the child, as another account, can reach the kernel folder and
  // the refusals come from the objects themselves.
  ASSERT_EQ(chmod(machine.Root().c_str(), 0755), 0);
  HANDLE event = CreateEventW(nullptr, 1, 0, L"Global\\guarded");
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\guarded-mutex");
  const std::string file = machine.Path("kernel/Global%5Cguarded-mutex.mtx");
  const pid_t child = ForkChild([&] {
    // Account and group 65534 are taken as another account; each failing step has its own exit
    // code from 10 to 14, and 0 means every attempt was refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) return 10;
    // The mutex file is 0600 and owned by root, so even a read-only open, which would let the
    // child flock it, must fail.
    if (open(file.c_str(), O_RDONLY) >= 0) return 11;  // could flock it
    if (CreateEventW(nullptr, 1, 0, L"Global\\guarded") != nullptr) return 12;
    if (GetLastError() != ERROR_ACCESS_DENIED) return 13;
    // The mutex's name is refused to this account as well; its error is not checked.
    if (CreateMutexW(nullptr, 0, L"Global\\guarded-mutex") != nullptr) return 14;
    return 0;
  });
  EXPECT_EQ(WaitChild(child), 0);
  CloseHandle(event);
  CloseHandle(mutex);
}
