/*
 * Checks Event and its named kinds (load-config, client-connect, service-status-changed): manual
 * and automatic reset, their handles in multi-object waits, and opening names that already exist.
 * The named events are shared with other openers and with other processes. The tests also cover
 * the failures: a name already taken by a mutex, no file descriptors left, and a world-writable
 * kernel folder. Each failure must throw a Win32Exception whose message gives the code, the system
 * text and the source position.
 */
#include "base/event.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "base/exception.h"
#include "base/mutex.h"
#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace std::chrono_literals;

TEST(BaseEventTest, UnnamedEventsOfBothModes) {
  Event manual(true);
  // A manual event stays signalled through any number of waits until it is reset.
  EXPECT_EQ(manual.Wait(0), platform::WAIT_TIMEOUT);
  EXPECT_TRUE(manual.Set());
  EXPECT_EQ(manual.Wait(0), platform::WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), platform::WAIT_OBJECT_0);
  EXPECT_TRUE(manual.Reset());
  EXPECT_EQ(manual.Wait(10), platform::WAIT_TIMEOUT);

  Event automatic(false);
  automatic.Set();
  EXPECT_EQ(automatic.Wait(0), platform::WAIT_OBJECT_0);
  EXPECT_EQ(automatic.Wait(0), platform::WAIT_TIMEOUT);
  // Pulse with no waiter leaves the automatic event unsignalled.
  EXPECT_TRUE(automatic.Pulse());
  EXPECT_EQ(automatic.Wait(0), platform::WAIT_TIMEOUT);
}

TEST(BaseEventTest, HandleServesWaitsOnSeveralObjects) {
  Event stop(false);
  Event work(false);
  const platform::HANDLE handles[2] = {stop.GetHandle(), work.GetHandle()};
  work.Set();
  // The wait returns the index of the signalled handle, so work's signal gives WAIT_OBJECT_0 + 1.
  EXPECT_EQ(platform::WaitForMultipleObjects(2, handles, 0, 0), platform::WAIT_OBJECT_0 + 1);
}

TEST(BaseEventTest, NamedEventsOpenTheSharedNames) {
  TempMachine machine;
  EventLoadConfig loadConfig;
  EventClientConnect clientConnect;
  EventServiceStatusChanged statusChanged;
  const struct {
    Event& event;
    const wchar_t* name;
  } expected[] = {{loadConfig, L"Global\\com.velloran.load-config"},
                  {clientConnect, L"Global\\com.velloran.client-connect"},
                  {statusChanged, L"Global\\com.velloran.service-status-changed"}};
  for (const auto& [event, name] : expected) {
    // Because the class already made the event, CreateEventW opens it and reports
    // ERROR_ALREADY_EXISTS. Setting it through this other handle is then seen by the class's own
    // event.
    platform::HANDLE other = platform::CreateEventW(nullptr, 0, 0, name);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_ALREADY_EXISTS) << name;
    platform::SetEvent(other);
    EXPECT_EQ(event.Wait(0), platform::WAIT_OBJECT_0) << name;
    EXPECT_EQ(event.Wait(0), platform::WAIT_OBJECT_0) << name;  // manual reset
    // The reset leaves the event unsignalled.
    event.Reset();
    platform::CloseHandle(other);
  }
}

TEST(BaseEventTest, NamedEventKeepsModeAndStateOfTheExistingOne) {
  TempMachine machine;
  // Made as auto-reset with manual 0, and signalled with initial state 1.
  platform::HANDLE automatic = platform::CreateEventW(nullptr, 0, 1, L"Global\\existing");
  Event event(L"Global\\existing");
  EXPECT_EQ(event.Wait(0), platform::WAIT_OBJECT_0);
  EXPECT_EQ(event.Wait(0), platform::WAIT_TIMEOUT);  // auto reset, as it was made
  platform::CloseHandle(automatic);
}

TEST(BaseEventTest, SetInAnotherProgramIsSeenByTheNextOpener) {
  TempMachine machine;
  EventLoadConfig mine;
  // The child process opens the same named event and sets it, and the parent waits up to ten
  // seconds for that.
  const pid_t child = ForkChild([] {
    EventLoadConfig theirs;
    return theirs.Set() ? 0 : 1;
  });
  EXPECT_EQ(mine.Wait(10000), platform::WAIT_OBJECT_0);
  EXPECT_EQ(WaitChild(child), 0);
  EventLoadConfig next;
  EXPECT_EQ(next.Wait(0), platform::WAIT_OBJECT_0);  // stays set until somebody resets it
}

TEST(BaseEventTest, NameOfAMutexThrowsFromLine35) {
  TempMachine machine;
  // The mutex takes the event's name first, so opening that name as an event fails with
  // ERROR_INVALID_HANDLE.
  Mutex mutex(L"Global\\com.velloran.load-config");
  try {
    EventLoadConfig event;
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_INVALID_HANDLE);
    EXPECT_EQ(error.GetMessage(), L"code:6 The handle is invalid. (event.cpp - 35)");
  }
  try {
    Event event(L"Global\\com.velloran.load-config");
    FAIL() << "no exception";
  } catch (const Exception& error) {  // a Win32Exception caught as Exception keeps its message
    EXPECT_EQ(error.GetMessage(), L"code:6 The handle is invalid. (event.cpp - 35)");
  }
}

TEST(BaseEventTest, UnnamedEventThatCannotBeMadeThrowsFromLine9) {
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
  rlimit none = previous;
  none.rlim_cur = 0;
  // With a descriptor limit of 0, the event's descriptor cannot be made, which gives code 4.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  std::wstring message;
  try {
    Event event(true);
  } catch (const Win32Exception& error) {
    message = error.GetMessage();
  }
  // The limit is restored before the check, so later tests have descriptors even when this one
  // fails. If nothing is thrown, the empty message fails the check.
  setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(message, L"code:4 The system cannot open the file. (event.cpp - 9)");
}

TEST(BaseEventTest, FolderOfOtherAccountsThrowsAccessDenied) {
  TempMachine machine;
  ASSERT_EQ(mkdir(machine.Path("kernel").c_str(), 0777), 0);
  // The chmod sets the full 0777 mode that the umask may have cleared from mkdir's mode. A
  // world-writable kernel folder makes both events and mutexes refuse with access denied.
  ASSERT_EQ(chmod(machine.Path("kernel").c_str(), 0777), 0);
  try {
    EventServiceStatusChanged event;
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:5 Access is denied. (event.cpp - 35)");
  }
  try {
    LogMutex mutex;
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:5 Access is denied. (mutex.cpp - 35)");
  }
}
