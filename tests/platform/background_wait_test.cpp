#include "platform/kernel/background_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// What the routines of background waits report, in the order they ran.
class Results {
 public:
  std::function<void(DWORD)> Routine(int wait) {
    return [this, wait](DWORD result) {
      const std::lock_guard guard(lock_);
      ran_.push_back({wait, result, gettid()});
      changed_.notify_all();
    };
  }
  struct Ran {
    int wait;
    DWORD result;
    pid_t thread;
  };
  // The routines that have run once `count` have, or when a few seconds have passed.
  std::vector<Ran> AfterRuns(std::size_t count) {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, 10s, [&] { return ran_.size() >= count; });
    return ran_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Ran> ran_;
};

std::size_t ThreadsOfThisProcess() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

}  // namespace

// A background wait ends as a wait for any of its objects would: with the index of the one that
// was signalled (an auto-reset event's signal is taken), or with the time-out; its routine runs
// once, on a thread other than the caller's.
TEST(BackgroundWaitTest, RunsItsRoutineOnceWithTheWaitsResult) {
  const HANDLE stop = CreateEventW(nullptr, 1, 0, nullptr);
  const HANDLE connected = CreateEventW(nullptr, 0, 0, nullptr);
  const HANDLE both[] = {stop, connected};
  Results results;
  ASSERT_TRUE(WaitInBackground(2, both, INFINITE, results.Routine(1)));
  ASSERT_TRUE(WaitInBackground(2, both, INFINITE, results.Routine(2)));
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitInBackground(1, &connected, 150, results.Routine(3)));
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(results.AfterRuns(0).empty()) << "a routine ran before its wait ended";

  std::vector<Results::Ran> ran = results.AfterRuns(1);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].wait, 3);
  EXPECT_EQ(ran[0].result, WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - began, 150ms);

  // One auto-reset signal satisfies one wait, and is taken by it.
  ASSERT_TRUE(SetEvent(connected));
  ran = results.AfterRuns(2);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1].result, WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(connected, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(stop));
  ran = results.AfterRuns(3);
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[2].result, WAIT_OBJECT_0);
  EXPECT_NE(ran[1].wait, ran[2].wait);
  for (const auto& each : ran) EXPECT_NE(each.thread, gettid());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(results.AfterRuns(3).size(), 3u) << "a routine ran twice";
  CloseHandle(stop);
  CloseHandle(connected);
}

// Many waits cost no thread each while they wait, and each ends on its own object's signal, also
// when the handles were closed meanwhile.
TEST(BackgroundWaitTest, ManyWaitsHoldNoThreadEachAndEachEndsOnItsOwnSignal) {
  constexpr int kWaits = 300;
  std::vector<HANDLE> events;
  for (int i = 0; i < kWaits; ++i) events.push_back(CreateEventW(nullptr, 0, 0, nullptr));
  Results results;
  const HANDLE first = CreateEventW(nullptr, 0, 0, nullptr);
  ASSERT_TRUE(WaitInBackground(1, &first, INFINITE, results.Routine(-1)));  // the waiting thread runs
  const std::size_t threadsBefore = ThreadsOfThisProcess();
  for (int i = 0; i < kWaits; ++i) ASSERT_TRUE(WaitInBackground(1, &events[i], INFINITE, results.Routine(i)));
  EXPECT_LE(ThreadsOfThisProcess(), threadsBefore);

  for (int i = kWaits - 1; i >= 0; i -= 2) {
    ASSERT_TRUE(SetEvent(events[i]));
    CloseHandle(events[i]);
  }
  std::vector<Results::Ran> ran = results.AfterRuns(kWaits / 2);
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kWaits / 2));
  for (const auto& each : ran) {
    EXPECT_EQ(each.wait % 2, 1) << each.wait;
    EXPECT_EQ(each.result, WAIT_OBJECT_0);
  }
  for (int i = 0; i < kWaits; i += 2) SetEvent(events[i]);
  EXPECT_EQ(results.AfterRuns(kWaits).size(), static_cast<std::size_t>(kWaits));
  SetEvent(first);
  EXPECT_EQ(results.AfterRuns(kWaits + 1).size(), static_cast<std::size_t>(kWaits + 1));
  for (int i = 0; i < kWaits; i += 2) CloseHandle(events[i]);
  CloseHandle(first);
}

TEST(BackgroundWaitTest, AWaitThatCannotBeginRunsNothing) {
  Results results;
  const HANDLE event = CreateEventW(nullptr, 1, 1, nullptr);
  const HANDLE bad[] = {event, reinterpret_cast<HANDLE>(0x7fff0001)};
  EXPECT_FALSE(WaitInBackground(2, bad, INFINITE, results.Routine(1)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(WaitInBackground(0, bad, INFINITE, results.Routine(2)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(results.AfterRuns(0).empty());
  CloseHandle(event);
}
