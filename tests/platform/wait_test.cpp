/*
 * Tests WaitForSingleObject and WaitForMultipleObjects over events and mutexes: timeouts, the
 * index a wait-any reports, and a wait-all that takes every object only when all can be taken at
 * once. Events holds three events of one reset kind and closes them on destruction. Later runs a
 * body on a thread after a delay, and the caller must join that thread. Abandoned mutexes come
 * from a short-lived thread that takes one and ends. The last tests add bad arguments, a handle
 * closed during a wait, and named objects opened twice.
 */
#include "platform/kernel/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/mutex.h"
#include "platform/kernel/thread.h"
#include "platform/last_error.h"
#include "support/temp_machine.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

struct Events {
  HANDLE handles[3];
  // All three start unsignalled; manual is passed as the reset mode, so 1 gives manual-reset
  // events and 0 gives auto-reset ones.
  explicit Events(BOOL manual) {
    for (auto& handle : handles) handle = CreateEventW(nullptr, manual, 0, nullptr);
  }
  ~Events() {
    for (auto& handle : handles) CloseHandle(handle);
  }
};

template <typename Body>
void Later(std::chrono::milliseconds delay, Body body, std::thread& thread) {
  thread = std::thread([delay, body] {
    std::this_thread::sleep_for(delay);
    body();
  });
}

}  // namespace

TEST(WaitTest, TimeOutAfterTheGivenTime) {
  Events events(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(events.handles[0], 150), WAIT_TIMEOUT);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 150ms);
  EXPECT_LT(elapsed, 2s);
  // A zero timeout returns at once on unsignalled events, and a wait-all times out just as a
  // wait-any does.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 1, 20), WAIT_TIMEOUT);
}

TEST(WaitTest, AnyReturnsTheLowestSignalledIndex) {
  Events events(1);
  SetEvent(events.handles[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, 0), WAIT_OBJECT_0 + 2);
  // Manual-reset events stay signalled, so index 2 is still set, but the lower index 1 is the one
  // reported.
  SetEvent(events.handles[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, 0), WAIT_OBJECT_0 + 1);
}

TEST(WaitTest, AnyIsReleasedBySetFromAnotherThread) {
  Events events(0);
  std::thread setter;
  Later(
      50ms, [&] { SetEvent(events.handles[1]); }, setter);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, INFINITE), WAIT_OBJECT_0 + 1);
  setter.join();
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, 0), WAIT_TIMEOUT);  // consumed
}

TEST(WaitTest, AllWaitsForEveryObject) {
  Events events(0);
  SetEvent(events.handles[0]);
  SetEvent(events.handles[2]);
  // Events 0 and 2 are set but 1 is not, so the wait-all must time out after 30 ms.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 1, 30), WAIT_TIMEOUT);
  // The failed attempts took nothing away.
  EXPECT_EQ(WaitForSingleObject(events.handles[0], 0), WAIT_OBJECT_0);
  // The single wait above took event 0, an auto-reset event, so it is set again before the
  // wait-all.
  SetEvent(events.handles[0]);
  std::thread setter;
  Later(
      50ms, [&] { SetEvent(events.handles[1]); }, setter);
  // A successful wait-all reports WAIT_OBJECT_0, not the index of the last object to become
  // signalled.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 1, 5000), WAIT_OBJECT_0);
  setter.join();
  // All three auto-reset events were consumed together.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles, 0, 0), WAIT_TIMEOUT);
}

TEST(WaitTest, AllWithAMutexOwnedElsewhere) {
  // The mutex starts unowned and the auto-reset event starts signalled.
  HANDLE handles[2] = {CreateMutexW(nullptr, 0, nullptr), CreateEventW(nullptr, 0, 1, nullptr)};
  HANDLE release = CreateEventW(nullptr, 1, 0, nullptr);
  std::thread owner([&] {
    WaitForSingleObject(handles[0], INFINITE);
    WaitForSingleObject(release, INFINITE);
    ReleaseMutex(handles[0]);
  });
  // Gives the owner thread time to take the mutex before the wait-all that must find it owned.
  std::this_thread::sleep_for(50ms);
  // The mutex blocks the wait-all, and the event stays signalled for the second attempt, which
  // needs it.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 1, 30), WAIT_TIMEOUT);
  SetEvent(release);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 1, 5000), WAIT_OBJECT_0);
  owner.join();
  // The successful wait-all made this thread the mutex's owner, so the release succeeds.
  EXPECT_TRUE(ReleaseMutex(handles[0]));
  for (HANDLE handle : handles) CloseHandle(handle);
  CloseHandle(release);
}

TEST(WaitTest, AbandonedMutexIndexInAnyAndAll) {
  HANDLE handles[2] = {CreateEventW(nullptr, 1, 0, nullptr), CreateMutexW(nullptr, 0, nullptr)};
  std::thread([&] { WaitForSingleObject(handles[1], 0); }).join();  // ends owning it
  // The event is unsignalled, so the mutex answers; its index 1 is added to WAIT_ABANDONED_0, and
  // ownership passes to this thread.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 0, 0), WAIT_ABANDONED_0 + 1);
  ReleaseMutex(handles[1]);
  std::thread([&] { WaitForSingleObject(handles[1], 0); }).join();
  SetEvent(handles[0]);
  // With both objects ready, the wait-all still reports the abandonment, again with the mutex's
  // index 1.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 1, 0), WAIT_ABANDONED_0 + 1);
  ReleaseMutex(handles[1]);
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 1, 0), WAIT_OBJECT_0);  // no longer abandoned
  // The wait-all above took the mutex again, so this releases it.
  ReleaseMutex(handles[1]);
  for (HANDLE handle : handles) CloseHandle(handle);
}

TEST(WaitTest, UndoneAbandonedMutexStaysAbandoned) {
  HANDLE handles[2] = {CreateMutexW(nullptr, 0, nullptr), CreateEventW(nullptr, 1, 0, nullptr)};
  std::thread([&] { WaitForSingleObject(handles[0], 0); }).join();
  // The event is unsignalled, so the wait-all takes nothing, and the mutex stays abandoned for the
  // single wait after it.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 1, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(handles[0], 0), WAIT_ABANDONED_0);
  ReleaseMutex(handles[0]);
  for (HANDLE handle : handles) CloseHandle(handle);
}

TEST(WaitTest, FailuresGiveWaitFailedWithTheLastError) {
  HANDLE event = CreateEventW(nullptr, 1, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The signalled event at index 0 does not save the wait: one bad handle makes the whole call
  // fail.
  HANDLE handles[2] = {event, reinterpret_cast<HANDLE>(0x7ffff0)};
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 0, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, handles, 0, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A wait-any accepts the same object repeated up to MAXIMUM_WAIT_OBJECTS times; one entry past
  // that limit, or a repeat in a wait-all, is rejected.
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (auto& handle : many) handle = event;
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many, 0, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WaitForMultipleObjects(2, many, 1, 0), WAIT_FAILED);  // the same object twice
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, 0, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST(WaitTest, HandleClosedDuringAWaitKeepsTheObjectForThatWait) {
  HANDLE event = CreateEventW(nullptr, 1, 0, nullptr);
  std::thread closer([&] {
    std::this_thread::sleep_for(30ms);
    CloseHandle(event);
  });
  // Closing the handle after 30 ms neither fails the wait nor ends it early; it times out at 100
  // ms on the object it started with.
  EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
  closer.join();
}

TEST(WaitTest, EventsAndNamedObjectsTogether) {
  TempMachine machine;
  HANDLE handles[3] = {CreateEventW(nullptr, 0, 0, nullptr), CreateEventW(nullptr, 1, 0, L"Global\\w-event"),
                       CreateMutexW(nullptr, 0, L"Global\\w-mutex")};
  // Opening the same global name gives a second handle to the event in handles[1], so setting
  // other signals handles[1].
  HANDLE other = CreateEventW(nullptr, 1, 0, L"Global\\w-event");
  std::thread setter;
  Later(
      50ms, [&] { SetEvent(other); }, setter);
  // Only the first two handles are waited on, so the mutex is not taken here.
  EXPECT_EQ(WaitForMultipleObjects(2, handles, 0, 5000), WAIT_OBJECT_0 + 1);
  setter.join();
  // handles[1] is manual-reset and stays signalled, so it wins over the mutex at index 2.
  EXPECT_EQ(WaitForMultipleObjects(3, handles, 0, 0), WAIT_OBJECT_0 + 1);
  ResetEvent(other);
  EXPECT_EQ(WaitForMultipleObjects(3, handles, 0, 0), WAIT_OBJECT_0 + 2);  // the mutex, now owned
  SetEvent(handles[0]);
  SetEvent(other);
  EXPECT_EQ(WaitForMultipleObjects(3, handles, 1, 0), WAIT_OBJECT_0);  // recursive ownership
  // The wait-any and then the wait-all each took the mutex, so two releases are needed to free it.
  EXPECT_TRUE(ReleaseMutex(handles[2]));
  EXPECT_TRUE(ReleaseMutex(handles[2]));
  for (HANDLE handle : handles) CloseHandle(handle);
  CloseHandle(other);
}
