// Logon and impersonation with a real account that the test makes (root only).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "platform/accounts/account_token.h"
#include "platform/accounts/impersonation.h"
#include "platform/accounts/logon.h"
#include "platform/accounts/pam_service.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/services/process.h"
#include "platform/unique_fd.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// The password holds a space and a colon, and every logon here passes it exactly; the case that
// adds one trailing space must fail.
constexpr char kPassword[] = "Corr3ct horse:staple";

// Reads the calling thread's own status through thread-self rather than the whole process's,
// keeping only the Uid, Gid and Groups lines, so two reads can show whether this one thread's ids
// changed.
std::string ThreadStatus() {
  std::ifstream in("/proc/thread-self/status");
  std::string line;
  std::string ids;
  while (std::getline(in, line))
    if (line.rfind("Uid:", 0) == 0 || line.rfind("Gid:", 0) == 0 || line.rfind("Groups:", 0) == 0) ids += line + "\n";
  return ids;
}

class AccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ROOT();
    // The service file goes into the temporary machine built before SetUp, which is where the
    // second test finds it as pam.d/velloran.
    ASSERT_TRUE(MakePamService()) << GetLastError();
    account_ = std::make_unique<ThrowawayAccount>(kPassword);
  }

  // A token of the account; the test fails when it cannot log on.
  HANDLE LogOn() {
    HANDLE token = nullptr;
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
    // returns a value; a failed logon still fails the test and hands back whatever LogonUserW left
    // in token.
    EXPECT_TRUE(LogonUserW(account_->WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                           LOGON32_PROVIDER_DEFAULT, &token))
        << GetLastError();
    return token;
  }

  TempMachine machine_;
  std::unique_ptr<ThrowawayAccount> account_;
};

TEST_F(AccountsTest, OnlyTheRightPasswordOfALocalAccountLogsOn) {
  // Zeroed and given one byte less than its size, so the name stays terminated even when
  // gethostname truncates it.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::wstring name = account_->WideName();
  const std::wstring password = Utf8ToWide(kPassword);
  struct Case {
    std::wstring user, domain, password;
    DWORD error;  // ERROR_SUCCESS when the logon succeeds
  };
  // The local machine may be named ".", "" or the host's own name. Every other case fails with the
  // same ERROR_LOGON_FAILURE: wrong, empty or padded password, a foreign domain, and an unknown or
  // empty user.
  const Case cases[] = {
      {name, L".", password, ERROR_SUCCESS},
      {name, L"", password, ERROR_SUCCESS},
      {name, Utf8ToWide(host), password, ERROR_SUCCESS},
      {name, L".", L"wrong", ERROR_LOGON_FAILURE},
      {name, L".", L"", ERROR_LOGON_FAILURE},
      {name, L".", password + L" ", ERROR_LOGON_FAILURE},
      {name, L"CORP", password, ERROR_LOGON_FAILURE},
      {name + L"nobody", L".", password, ERROR_LOGON_FAILURE},
      {L"", L".", password, ERROR_LOGON_FAILURE},
  };
  for (const Case& c : cases) {
    HANDLE token = nullptr;
    const BOOL loggedOn =
        LogonUserW(c.user, c.domain, c.password, LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, &token);
    const std::string what = WideToUtf8(c.user + L"@" + c.domain + L":" + c.password);
    if (c.error == ERROR_SUCCESS) {
      ASSERT_TRUE(loggedOn) << what << " " << GetLastError();
      const auto identity = LookupHandleAs<TokenObject>(token);
      ASSERT_TRUE(identity);
      EXPECT_EQ(identity->Identity().uid, account_->Uid());
      EXPECT_EQ(identity->Identity().gid, account_->Gid());
      // The account's primary gid must also appear in the token's group list, not only as its gid.
      EXPECT_NE(std::find(identity->Identity().groups.begin(), identity->Identity().groups.end(), account_->Gid()),
                identity->Identity().groups.end());
      EXPECT_TRUE(CloseHandle(token));
    } else {
      EXPECT_FALSE(loggedOn) << what;
      EXPECT_EQ(GetLastError(), c.error) << what;
      // A failed logon sets token to INVALID_HANDLE_VALUE rather than leaving it null.
      EXPECT_EQ(token, INVALID_HANDLE_VALUE) << what;
    }
  }
}

// Each check introduces one fault and restores the mode before the next: a world-writable file,
// then a world-writable folder, both ERROR_ACCESS_DENIED, then no file at all,
// ERROR_FILE_NOT_FOUND.
TEST_F(AccountsTest, NoAccountLogsOnThroughAServiceFileThatOthersCouldChange) {
  const std::string file = machine_.Path("pam.d/velloran");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  HANDLE token = nullptr;
  EXPECT_FALSE(LogonUserW(account_->WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                          LOGON32_PROVIDER_DEFAULT, &token));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(chmod(machine_.Path("pam.d").c_str(), 0777), 0);
  EXPECT_FALSE(LogonUserW(account_->WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                          LOGON32_PROVIDER_DEFAULT, &token));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_EQ(chmod(machine_.Path("pam.d").c_str(), 0755), 0);
  ASSERT_EQ(unlink(file.c_str()), 0);
  EXPECT_FALSE(LogonUserW(account_->WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                          LOGON32_PROVIDER_DEFAULT, &token));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // init's file is written again, and one that is there is kept.
  ASSERT_TRUE(MakePamService());
  std::ofstream(file, std::ios::app) << "# changed by the administrator\n";
  ASSERT_TRUE(MakePamService());
  // The line was appended between the two MakePamService calls, so finding it here shows the
  // second call left the existing file alone.
  EXPECT_NE(ReadWholeFile(file).find("changed by the administrator"), std::string::npos);
}

TEST_F(AccountsTest, OnlyTheImpersonatingThreadActsAsTheAccountUntilItReverts) {
  const HANDLE token = LogOn();
  // The file is owned by root with mode 0600, so the account cannot open it. The open fails with
  // EACCES while impersonating and succeeds once the thread reverts.
  const std::string rootFile = machine_.Path("root-only");
  std::ofstream(rootFile) << "x";
  ASSERT_EQ(chmod(rootFile.c_str(), 0600), 0);
  const std::string processIds = ThreadStatus();

  std::promise<void> impersonating;
  std::promise<void> checked;
  std::thread worker([&] {
    ASSERT_TRUE(ImpersonateLoggedOnUser(token)) << GetLastError();
    EXPECT_EQ(geteuid(), account_->Uid());
    EXPECT_EQ(getegid(), account_->Gid());
    EXPECT_EQ(open(rootFile.c_str(), O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
    HANDLE current = nullptr;
    EXPECT_TRUE(OpenThreadToken(&current));
    EXPECT_EQ(LookupHandleAs<TokenObject>(current)->Identity().uid, account_->Uid());
    CloseHandle(current);
    // The worker signals only after its own checks and then waits, so the main thread reads its
    // status while the worker is still the account.
    impersonating.set_value();
    checked.get_future().wait();
    ASSERT_TRUE(RevertToSelf());
    EXPECT_EQ(ThreadStatus(), processIds);
    // After reverting, the thread holds no token of its own, so OpenThreadToken fails with
    // ERROR_NO_TOKEN.
    EXPECT_FALSE(OpenThreadToken(&current));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    EXPECT_TRUE(UniqueFd(open(rootFile.c_str(), O_RDONLY)).Valid());
  });
  impersonating.get_future().wait();
  EXPECT_EQ(ThreadStatus(), processIds);  // the process's own threads are untouched meanwhile
  checked.set_value();
  worker.join();
  EXPECT_TRUE(RevertToSelf());  // a thread that never impersonated is itself already
  CloseHandle(token);
}

TEST_F(AccountsTest, AProgramStartedWhileImpersonatingRunsFullyAsTheAccount) {
  std::string shared = (std::filesystem::temp_directory_path() / "velloran-shared-XXXXXX").string();
  ASSERT_NE(mkdtemp(shared.data()), nullptr);
  // Sticky and writable by everyone, so the account's program can create its ids file here.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const HANDLE token = LogOn();
  std::thread worker([&] {
    ASSERT_TRUE(ImpersonateLoggedOnUser(token));
    ProcessIdentity started;
    EXPECT_TRUE(
        StartDetachedProcess({"/bin/sh", "-c", "grep -E '^(Uid|Gid):' /proc/self/status > ids"}, {}, shared, started))
        << GetLastError();
    EXPECT_TRUE(RevertToSelf());
  });
  worker.join();
  const std::string written = shared + "/ids";
  // The started program is not waited for, so this polls up to 1000 × 10 ms, about 10 s. The extra
  // 50 ms is needed because the shell's redirection creates the file before grep has written into
  // it.
  for (int i = 0; i < 1000 && !std::filesystem::exists(written); ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(50ms);
  const std::string ids = ReadWholeFile(written);
  const std::string uid = std::to_string(account_->Uid());
  const std::string gid = std::to_string(account_->Gid());
  // Real, effective, saved and file-system ids: all the account's, so nothing can regain root.
  EXPECT_EQ(ids, "Uid:\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid + "\nGid:\t" + gid + "\t" + gid + "\t" + gid +
                     "\t" + gid + "\n");
  CloseHandle(token);
  std::filesystem::remove_all(shared);
}

TEST_F(AccountsTest, AThreadThatLostItsWayBackCannotRevertAndSaysSo) {
  const HANDLE token = LogOn();
  std::thread worker([&] {
    ASSERT_TRUE(ImpersonateLoggedOnUser(token));
    // Work done as the account gave up the process's ids for good.
    ASSERT_EQ(syscall(SYS_setresuid, account_->Uid(), account_->Uid(), account_->Uid()), 0);
    // With the saved uid no longer root, there is nothing to switch back to, and the revert
    // reports ERROR_ACCESS_DENIED.
    EXPECT_FALSE(RevertToSelf());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  });
  worker.join();
  CloseHandle(token);
}

TEST_F(AccountsTest, ATokenThatIsNoTokenIsNotImpersonated) {
  std::thread worker([] {
    // A value that was never returned as a handle is refused with ERROR_INVALID_HANDLE, and the
    // thread's effective uid stays 0.
    EXPECT_FALSE(ImpersonateLoggedOnUser(reinterpret_cast<HANDLE>(0x7777)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(geteuid(), 0u);
  });
  worker.join();
}

}  // namespace
}  // namespace platform
