// Printing by an administrator's program while one of its threads acts as another account
// (root only: the account is a real one that the test makes).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/accounts/logon.h"
#include "platform/accounts/pam_service.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/machine.h"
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

// A machine that another account owns is that account's to administer: what root prints there
// (the spool folder, the port's folder and file) is given to the owner, who could not read it
// otherwise, and stays closed to everyone else.
TEST_F(SpoolerTest, WhatRootPrintsOnAnotherOwnersMachineIsTheOwners) {
  SKIP_UNLESS_ROOT();
  const ThrowawayAccount owner(kPassword);
  ASSERT_EQ(chown(machine_.Root().c_str(), owner.Uid(), owner.Gid()), 0);
  AddPrinter(L"Owned");
  const DWORD job = Print(L"Owned", "for the owner");
  for (const std::string& relative : {std::string("spool"), std::string("ports"), std::string("ports/FILE%3A"),
                                      "ports/FILE%3A/" + std::to_string(job) + ".prn"}) {
    struct stat status {};
    ASSERT_EQ(stat(machine_.Path(relative).c_str(), &status), 0) << relative;
    EXPECT_EQ(status.st_uid, owner.Uid()) << relative;
    EXPECT_EQ(status.st_mode & 077, 0u) << relative;
  }
  ASSERT_EQ(chown(machine_.Root().c_str(), 0, 0), 0);
}

// Root gives the owner of the machine root a file of the machine by its path only when it is a
// regular file of that one name: a link, or a second name of a file from elsewhere, placed where
// such a file is looked for, leaves the file it leads to whose it was.
TEST_F(SpoolerTest, RootGivesTheOwnerNoFileThatALinkOrASecondNameLeadsTo) {
  SKIP_UNLESS_ROOT();
  constexpr uid_t kOwner = 54321;
  const std::string rootOnly = machine_.Path("root-only");
  std::ofstream(rootOnly) << "root's";
  ASSERT_EQ(link(rootOnly.c_str(), machine_.Path("second-name").c_str()), 0);
  ASSERT_EQ(symlink(rootOnly.c_str(), machine_.Path("link").c_str()), 0);
  std::ofstream(machine_.Path("plain")) << "made by root";
  ASSERT_EQ(chown(machine_.Root().c_str(), kOwner, kOwner), 0);
  for (const char* name : {"second-name", "link", "plain", "missing"}) GiveToMachineOwner(machine_.Path(name));
  ASSERT_EQ(chown(machine_.Root().c_str(), 0, 0), 0);

  const auto ownerOf = [&](const char* name) {
    struct stat status {};
    return lstat(machine_.Path(name).c_str(), &status) == 0 ? status.st_uid : uid_t(-1);
  };
  EXPECT_EQ(ownerOf("root-only"), 0u);
  EXPECT_EQ(ownerOf("link"), 0u);
  EXPECT_EQ(ownerOf("plain"), kOwner);
}

}  // namespace
}  // namespace platform
