// Logon tokens and impersonation scopes with real accounts that the test makes (root only).
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/exception.h"
#include "base/impersonate.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/user.h"
#include "platform/accounts/pam_service.h"
#include "platform/files/path_map.h"
#include "platform/handle.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/wait.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace {

// The password of the first account; the fixture gives that account the same one.
constexpr wchar_t kPassword[] = L"s3cret pass";

class AccountScopesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here makes system accounts, so it runs only as root, and the PAM service that the
    // logons go through is made before any account.
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(platform::MakePamService());
    first_ = std::make_unique<ThrowawayAccount>("s3cret pass");
  }

  TempMachine machine_;
  std::unique_ptr<ThrowawayAccount> first_;
};

TEST_F(AccountScopesTest, AWrongPasswordFailsTheLogonWithItsSourceLine) {
  try {
    // A wrong password makes the logon throw a Win32Exception with ERROR_LOGON_FAILURE and a
    // message that names user.cpp as its source.
    User user(first_->WideName(), L".", L"wrong");
    FAIL() << "logged on";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(e.GetErrorCode(), platform::ERROR_LOGON_FAILURE);
    EXPECT_EQ(e.GetMessage(), L"code:1326 The user name or password is incorrect. (user.cpp - 9)");
  }
}

TEST_F(AccountScopesTest, ScopesRestoreTheIdentityTheyFoundEvenWhenNested) {
  const ThrowawayAccount second("other pass");
  const User outerUser(first_->WideName(), L".", kPassword);
  // The inner account logs on with an empty domain, the outer one with ".".
  const User innerUser(second.WideName(), L"", L"other pass");
  // The scopes are entered on a thread of their own, and geteuid and getegid there show the
  // identity each scope gives that thread.
  std::thread worker([&] {
    {
      const Impersonate outer(outerUser);
      EXPECT_EQ(geteuid(), first_->Uid());
      {
        const Impersonate inner(innerUser);
        EXPECT_EQ(geteuid(), second.Uid());
        EXPECT_EQ(getegid(), second.Gid());
      }
      // The rest of the outer scope's work is still the outer account's, never the process's.
      EXPECT_EQ(geteuid(), first_->Uid());
      EXPECT_EQ(getegid(), first_->Gid());
    }
    // Once both scopes have ended, the thread is root again, with uid and gid 0.
    EXPECT_EQ(geteuid(), 0u);
    EXPECT_EQ(getegid(), 0u);
  });
  worker.join();
}

TEST_F(AccountScopesTest, AThreadThatCannotActAsTheAccountFailsWithItsSourceLine) {
  const User user(first_->WideName(), L".", kPassword);
  std::thread worker([&] {
    // Without root's rights the thread may not change its groups.
    ASSERT_EQ(syscall(SYS_setresuid, -1, first_->Uid(), -1), 0);
    try {
      // With its effective uid already the account's, the thread lacks the rights to take the
      // account's identity, so the scope throws access denied from impersonate.cpp.
      const Impersonate scope(user);
      ADD_FAILURE() << "impersonated";
    } catch (const Win32Exception& e) {
      EXPECT_EQ(e.GetMessage(), L"code:5 Access is denied. (impersonate.cpp - 9)");
    }
    // The real and saved uids stayed 0, so the thread can take root back before it ends.
    ASSERT_EQ(syscall(SYS_setresuid, -1, 0, -1), 0);
  });
  worker.join();
}

TEST_F(AccountScopesTest, TheMachinesLogAndRegistryStayWritableForAnImpersonatingThread) {
  // The log goes to a file in the temporary machine, and that file is read after the thread ends.
  SetRegistryString(L"LogFile", platform::ToWindowsPath(machine_.Path("vllog.txt")));
  const User user(first_->WideName(), L".", kPassword);
  std::thread worker([&] {
    const Impersonate scope(user);
    Log::Instance().Message(L"written as the account", false, nullptr);
    SetRegistryString(L"WrittenAs", L"the account");
    EXPECT_EQ(GetRegistryString(L"WrittenAs"), L"the account");
    EXPECT_EQ(geteuid(), first_->Uid());
  });
  worker.join();
  EXPECT_NE(ReadWholeFile(machine_.Path("vllog.txt")).find("written as the account"), std::string::npos);
}

// Shared by the test and its thread: the logged-on user, the account's uid, and whether the thread
// went on past the scope.
struct StrandedThread {
  const User* user;
  uid_t uid;
  std::atomic<bool> wentOn{false};
};

platform::DWORD LosesItsWayBack(void* parameter) {
  auto* record = static_cast<StrandedThread*>(parameter);
  {
    const Impersonate scope(*record->user);
    // Setting all three of this thread's uids to the account's leaves no way back to root, so the
    // scope cannot restore the identity it found when it ends.
    syscall(SYS_setresuid, record->uid, record->uid, record->uid);
  }
  // Reached only if the end of the scope let the thread go on.
  record->wentOn = true;
  return 0;
}

TEST_F(AccountScopesTest, AThreadThatCannotChangeBackEndsThere) {
  const User user(first_->WideName(), L".", kPassword);
  StrandedThread record{&user, first_->Uid()};
  const platform::HANDLE thread = platform::CreateThread(nullptr, 0, &LosesItsWayBack, &record, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(platform::WaitForSingleObject(thread, 10000), platform::WAIT_OBJECT_0);
  platform::DWORD code = 0;
  EXPECT_TRUE(platform::GetExitCodeThread(thread, &code));
  // The thread ends with ERROR_ACCESS_DENIED as its exit code instead of returning 0, and wentOn
  // stays false.
  EXPECT_EQ(code, platform::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(record.wentOn);
  // The raw syscall changed only that thread's uids, so the main thread is still root.
  EXPECT_EQ(geteuid(), 0u);
  platform::CloseHandle(thread);
}

}  // namespace
