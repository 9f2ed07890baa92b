#include "platform/event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/mutex.h"
#include "platform/wait.h"
#include "support/temp_machine.h"

using namespace platform;

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  HANDLE event = CreateEventW(nullptr, 1, 0, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(EventTest, NamedEventSharedAcrossHandles) {
  TempMachine machine;
  HANDLE first = CreateEventW(nullptr, 1, 0, L"Global\\test-event");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateEventW(nullptr, 0, 1, L"Global\\test-event");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEvent(first);
  });
  EXPECT_EQ(WaitForSingleObject(second, 5000), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // manual: kept its mode
  EXPECT_EQ(CreateMutexW(nullptr, 0, L"Global\\test-event"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(MutexTest, NamedMutexRecursiveAndExclusive) {
  TempMachine machine;
  HANDLE mutex = CreateMutexW(nullptr, 0, L"Global\\test-mutex");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  DWORD other = 0;
  std::thread([&] { other = WaitForSingleObject(mutex, 20); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  std::thread([&] { other = WaitForSingleObject(mutex, 20); }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);  // that thread ended owning it
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}
