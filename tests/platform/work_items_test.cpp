#include "platform/kernel/work_items.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/accounts/impersonation.h"
#include "platform/accounts/logon.h"
#include "platform/accounts/pam_service.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// What an item saw, and a way to wait until the items have run.
struct Runs {
  std::mutex lock;
  std::condition_variable changed;
  int ended = 0;
  int running = 0;
  int mostAtOnce = 0;
  std::vector<DWORD> threads;
  std::vector<uid_t> users;
  HANDLE token = nullptr;  // an item given one impersonates it and leaves it so

  bool WaitForEnded(int count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 10s, [&] { return ended >= count; });
  }
};

DWORD Record(void* context) {
  auto& runs = *static_cast<Runs*>(context);
  {
    std::lock_guard guard(runs.lock);
    runs.threads.push_back(GetCurrentThreadId());
    runs.users.push_back(geteuid());
    runs.mostAtOnce = std::max(runs.mostAtOnce, ++runs.running);
  }
  if (runs.token != nullptr) ImpersonateLoggedOnUser(runs.token);
  std::this_thread::sleep_for(50ms);  // long enough for items queued meanwhile to need threads of their own
  std::lock_guard guard(runs.lock);
  --runs.running;
  ++runs.ended;
  runs.changed.notify_all();
  return 0;
}

}  // namespace

// Items queued together each run at once on a thread of their own; an item queued once they have
// ended runs on a thread kept from them, not on a new one.
TEST(WorkItemsTest, ItemsRunAtOnceAndAnItemAfterThemRunsOnAKeptThread) {
  Runs runs;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(QueueUserWorkItem(&Record, &runs, WT_EXECUTELONGFUNCTION)) << GetLastError();
  ASSERT_TRUE(runs.WaitForEnded(3));
  EXPECT_EQ(runs.mostAtOnce, 3) << "an item waited for another";
  ASSERT_TRUE(QueueUserWorkItem(&Record, &runs, WT_EXECUTEDEFAULT));
  ASSERT_TRUE(runs.WaitForEnded(4));
  std::lock_guard guard(runs.lock);
  EXPECT_NE(std::find(runs.threads.begin(), runs.threads.end() - 1, runs.threads.back()), runs.threads.end() - 1);
  EXPECT_NE(runs.threads.back(), GetCurrentThreadId());
  EXPECT_FALSE(QueueUserWorkItem(nullptr, &runs, WT_EXECUTEDEFAULT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// An item that leaves its thread acting as an account hands nothing of it on: the next item on
// that thread acts as the process.
TEST(WorkItemsTest, AnItemLeftActingAsAnAccountHandsTheAccountToNoOtherItem) {
  SKIP_UNLESS_ROOT();
  const TempMachine machine;
  ASSERT_TRUE(MakePamService()) << GetLastError();
  constexpr char kPassword[] = "Corr3ct horse:staple";
  const ThrowawayAccount account(kPassword);
  HANDLE token = nullptr;
  ASSERT_TRUE(LogonUserW(account.WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                         LOGON32_PROVIDER_DEFAULT, &token))
      << GetLastError();
  Runs runs;
  runs.token = token;
  ASSERT_TRUE(QueueUserWorkItem(&Record, &runs, WT_EXECUTEDEFAULT));
  ASSERT_TRUE(runs.WaitForEnded(1));
  {
    std::lock_guard guard(runs.lock);
    runs.token = nullptr;
  }
  // Every kept thread that could take it has run an item that left the account in place.
  bool sameThread = false;
  for (int item = 2; item <= 20 && !sameThread; ++item) {
    ASSERT_TRUE(QueueUserWorkItem(&Record, &runs, WT_EXECUTEDEFAULT));
    ASSERT_TRUE(runs.WaitForEnded(item));
    std::lock_guard guard(runs.lock);
    EXPECT_EQ(runs.users.back(), 0u) << "item " << item << " ran as the account";
    sameThread = runs.threads.back() == runs.threads.front();
  }
  EXPECT_TRUE(sameThread) << "no later item ran on the thread the account was left on";
  CloseHandle(token);
}
