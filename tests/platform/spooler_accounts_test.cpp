// Printing by an administrator's program while one of its threads acts as another account
// (root only: the account is a real one that the test makes).
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/accounts/logon.h"
#include "platform/accounts/pam_service.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "spooler_fixture.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace platform {
namespace {

constexpr char kPassword[] = "pr1nt as me";

// The spool folder and the port output are the administrators' alone, yet the thread's print
// reaches its port, in the account's name.
TEST_F(SpoolerTest, ThreadActingAsAnotherAccountPrintsForItsProcess) {
  SKIP_UNLESS_ROOT();
  ASSERT_TRUE(MakePamService()) << GetLastError();
  const ThrowawayAccount account(kPassword);
  HANDLE token = nullptr;
  ASSERT_TRUE(LogonUserW(account.WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                         LOGON32_PROVIDER_DEFAULT, &token))
      << GetLastError();
  AddPrinter(L"Shared");
  DWORD job = 0;
  JOB_INFO_2W record;
  BOOL ended = 0;
  std::thread([&] {
    if (!ImpersonateLoggedOnUser(token)) return;
    const HANDLE printer = Open(L"Shared");
    job = StartJob(printer, "for the account");
    GetJobW(printer, job, record);
    ended = EndDocPrinter(printer);
    ClosePrinter(printer);
    RevertToSelf();
  }).join();
  CloseHandle(token);
  ASSERT_NE(job, 0u);
  EXPECT_TRUE(ended) << GetLastError();
  EXPECT_EQ(record.pUserName, account.WideName());
  WaitForJobDeliveries();
  EXPECT_EQ(ReadWholeFile(machine_.Path("ports/FILE%3A/" + std::to_string(job) + ".prn")), "for the account");
  EXPECT_TRUE(Jobs(L"Shared").empty());
}

}  // namespace
}  // namespace platform
