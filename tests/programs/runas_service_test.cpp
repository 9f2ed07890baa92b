// Run As User groups in the real routing service, with real accounts that the test makes and
// removes (root only): the group's children write and read the printed job's file as the
// account, nothing else of the raw folder is theirs, and the service has the file and its own
// identity back for what follows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/accumulate/accumulate.h"
#include "engine/actions/runas.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "engine/scripting/script.h"
#include "served_printer.h"
#include "support/program_runner.h"
#include "support/throwaway_account.h"

namespace {

// The action, not the test helper that runs a program and shares its name.
using RunProgramAction = class RunProgram;

constexpr char kPassword[] = "print 4s them";
const std::string kJob = "the job's bytes\r\n\x01\xff";

class RunAsServiceTest : public ServedPrinterTest {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ROOT();
    ServedPrinterTest::SetUp();
    // A machine's root is open to every account to enter, as init makes it where it makes the
    // root itself; the test's temporary root is not.
    ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
    account_ = std::make_unique<ThrowawayAccount>(kPassword);
    ASSERT_EQ(mkdir(machine_.Path("out").c_str(), 0755), 0);
    ASSERT_EQ(chown(machine_.Path("out").c_str(), account_->Uid(), account_->Gid()), 0);
    // Says who runs it and what it finds of the print file: its owner and mode, and its bytes.
    const std::string script = machine_.Path("report.sh");
    std::ofstream(script)
        << "#!/bin/sh\n"
           "echo \"$2: uid=$(id -u) file=$(stat -c %u:%a \"$1\") read=$(od -An -tx1 \"$1\" | tr -d ' \\n') "
           "list=$(ls \"$(dirname \"$1\")\" >/dev/null 2>&1 && echo yes || echo no)\"\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  }

  std::shared_ptr<RunAs> Group(const ThrowawayAccount& account, const std::string& password,
                               std::vector<std::shared_ptr<IActionObject>> children) const {
    auto group = std::make_shared<RunAs>();
    group->account = account.WideName();
    group->password = platform::Utf8ToWide(password);
    group->actions = ActionsOf(std::move(children));
    return group;
  }

  std::shared_ptr<RunProgramAction> Report(const std::wstring& label) const {
    auto report = std::make_shared<RunProgramAction>();
    report->Program = WindowsPath("report.sh");
    report->Parameters = L"\"?PF?\" " + label;
    report->StdOut = true;
    return report;
  }

  std::shared_ptr<WriteFileOut> WriteTo(const std::string& relative) const {
    auto write = std::make_shared<WriteFileOut>();
    write->Path = WindowsPath(relative);
    return write;
  }

  // What report.sh says when the given uid runs it and finds the job's file (or the data given)
  // held by the owner.
  static std::string Reported(const std::string& label, uid_t uid, const std::string& owner,
                              const std::string& data = kJob) {
    std::string bytes;
    char hex[3];
    for (unsigned char c : data) {
      std::snprintf(hex, sizeof hex, "%02x", c);
      bytes += hex;
    }
    return label + ": uid=" + std::to_string(uid) + " file=" + owner + ":600 read=" + bytes +
           " list=" + (uid == 0 ? "yes" : "no");
  }

  // A group whose only child holds the printed jobs, its time-out trigger off until switched on.
  std::shared_ptr<Accumulate> HoldInGroup(std::vector<std::shared_ptr<IActionObject>> released) {
    auto accumulate = std::make_shared<Accumulate>();
    accumulate->timeoutSeconds = 1;
    accumulate->actions = ActionsOf(std::move(released));
    ServePrinterWith(ActionsOf({Group(*account_, kPassword, {accumulate})}));
    return accumulate;
  }

  // Switches the time-out trigger on, as an administrator saving the configuration does.
  static void ReleaseAfterTheTimeout() {
    Settings settings;
    settings.Load();
    const auto group = std::dynamic_pointer_cast<RunAs>(settings.ports.portList.at(0)->list.actions.At(0));
    std::dynamic_pointer_cast<Accumulate>(group->actions.At(0))->timeoutTriggerEnabled = true;
    settings.Save();
  }

  std::string Owner(const std::string& relative) const {
    struct stat info {};
    if (stat(machine_.Path(relative).c_str(), &info) != 0) return "<missing>";
    return std::to_string(info.st_uid);
  }

  // Once the service has stopped, so that every job is done.
  void ExpectRawFolderClosedAndEmpty() const {
    ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
    EXPECT_EQ(getxattr(machine_.Path("raw").c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_EQ(std::filesystem::status(machine_.Path("raw")).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("raw")));
  }

  std::unique_ptr<ThrowawayAccount> account_;
};

TEST_F(RunAsServiceTest, TheGroupsChildrenHaveThePrintFileAsTheAccountAndTheServiceHasItBackAfterwards) {
  const ThrowawayAccount other(kPassword);
  const std::string uid = std::to_string(account_->Uid());
  auto missingProgram = std::make_shared<RunProgramAction>();
  missingProgram->Program = WindowsPath("no-such-program");
  ServePrinterWith(ActionsOf({Group(*account_, kPassword,
                                    {WriteTo("out\\copy.prn"), Report(L"inside"), missingProgram,
                                     Group(other, kPassword, {Report(L"nested")}), Report(L"inside-again")}),
                              Report(L"after-group")}),
                   ActionsOf({Report(L"after-list")}));
  Print(kJob);
  Print(kJob);
  ASSERT_TRUE(WaitForLog("after-list: ", 2)) << Log();

  const std::string log = Log();
  EXPECT_NE(log.find("Running actions as user: " + account_->Name()), std::string::npos);
  EXPECT_NE(log.find(Reported("inside", account_->Uid(), uid)), std::string::npos) << log;
  EXPECT_NE(log.find("(runprogram.cpp - 102)"), std::string::npos) << log;  // a child that failed
  EXPECT_NE(log.find(Reported("nested", other.Uid(), std::to_string(other.Uid()))), std::string::npos) << log;
  EXPECT_NE(log.find(Reported("inside-again", account_->Uid(), uid)), std::string::npos) << log;
  EXPECT_NE(log.find(Reported("after-group", 0, "0")), std::string::npos) << log;
  EXPECT_NE(log.find(Reported("after-list", 0, "0")), std::string::npos) << log;
  EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;

  EXPECT_EQ(Read("out/copy.prn"), kJob);
  EXPECT_EQ(Owner("out/copy.prn"), uid);
  // The configuration holds the password only as protected text.
  EXPECT_EQ(Read("config.xml").find(kPassword), std::string::npos);
  EXPECT_NE(Read("config.xml").find("<Password>"), std::string::npos);
  ExpectRawFolderClosedAndEmpty();
}

TEST_F(RunAsServiceTest, AWriteThatRunsLastMovesThePrintFileToTheAccountsFolder) {
  ServePrinterWith(ActionsOf({Group(*account_, kPassword, {WriteTo("out\\?DN?.prn")})}));
  Print(kJob, {"--document", "moved"});
  ASSERT_TRUE(WaitForLog("Writing to file://")) << Log();
  ASSERT_TRUE(WaitForLog("Running actions as user: ")) << Log();
  for (int i = 0; i < 1000 && Read("out/moved.prn") != kJob; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Read("out/moved.prn"), kJob);
  EXPECT_EQ(Owner("out/moved.prn"), std::to_string(account_->Uid()));
  ExpectRawFolderClosedAndEmpty();
  EXPECT_EQ(Log().find("Unable to"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Error writing file"), std::string::npos) << Log();
}

// An account may often only pass through a folder on the way to its own (a home folder, here
// the machine's root): that is enough to make folders and write there.
TEST_F(RunAsServiceTest, AWriteReachesTheAccountsFolderThroughAFolderItMayOnlyPass) {
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0711), 0);
  ServePrinterWith(ActionsOf({Group(*account_, kPassword, {WriteTo("out\\passed\\?DN?.prn")})}));
  Print(kJob, {"--document", "passed"});
  ASSERT_TRUE(WaitForLog("Writing to file://")) << Log();
  for (int i = 0; i < 1000 && Read("out/passed/passed.prn") != kJob; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Read("out/passed/passed.prn"), kJob) << Log();
  EXPECT_EQ(Owner("out/passed/passed.prn"), std::to_string(account_->Uid()));
  EXPECT_EQ(Log().find("Problem creating folder"), std::string::npos) << Log();
  ExpectRawFolderClosedAndEmpty();
}

TEST_F(RunAsServiceTest, AScriptInTheGroupRunsAsTheAccountOnTheJob) {
  auto script = std::make_shared<Script>();
  script->Code = L"Document = Document & \"-\" & Year(Now) \\ Year(Now)";
  ServePrinterWith(ActionsOf({Group(*account_, kPassword, {script, WriteTo("out\\?DN?.prn")})}));
  Print(kJob, {"--document", "scripted"});
  ASSERT_TRUE(WaitForLog("Running script.")) << Log();
  for (int i = 0; i < 1000 && Read("out/scripted-1.prn") != kJob; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Read("out/scripted-1.prn"), kJob) << Log();
  EXPECT_EQ(Owner("out/scripted-1.prn"), std::to_string(account_->Uid()));
  ExpectRawFolderClosedAndEmpty();
  EXPECT_EQ(Log().find("Script runtime error"), std::string::npos) << Log();
}

TEST_F(RunAsServiceTest, AWrongPasswordRunsNoChildAndTheNextJobRunsAsTheService) {
  ServePrinterWith(ActionsOf({Group(*account_, "not the password", {Report(L"inside")})}),
                   ActionsOf({Report(L"after-list")}));
  Print(kJob);
  Print(kJob);
  ASSERT_TRUE(WaitForLog("after-list: ", 2)) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find("code:1326 The user name or password is incorrect. (user.cpp - 9)"), std::string::npos) << log;
  EXPECT_EQ(log.find("inside: "), std::string::npos) << log;
  EXPECT_NE(log.find(Reported("after-list", 0, "0")), std::string::npos) << log;
  ExpectRawFolderClosedAndEmpty();
}

// The store of an Accumulate inside the group is the service's: the jobs are held while the
// thread acts as the account, and the release's children get the whole store as the account.
TEST_F(RunAsServiceTest, JobsHeldInsideTheGroupAreReleasedAsOneToTheAccount) {
  const auto accumulate = HoldInGroup({Report(L"released"), WriteTo("out\\held.prn")});
  Print(kJob);
  Print(kJob);
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: ", 2)) << Log();
  EXPECT_EQ(Read("raw/" + platform::WideToUtf8(accumulate->uid)), kJob + kJob);

  ReleaseAfterTheTimeout();
  ASSERT_TRUE(WaitForLog("released: ")) << Log();
  const std::string uid = std::to_string(account_->Uid());
  EXPECT_NE(Log().find(Reported("released", account_->Uid(), uid, kJob + kJob)), std::string::npos) << Log();
  EXPECT_EQ(LogCount(" Accumulate timeout\r\n"), 1u) << Log();
  EXPECT_EQ(Log().find("[Error]"), std::string::npos) << Log();
  for (int i = 0; i < 1000 && Read("out/held.prn") != kJob + kJob; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Read("out/held.prn"), kJob + kJob);
  EXPECT_EQ(Owner("out/held.prn"), uid);
  ExpectRawFolderClosedAndEmpty();
}

// An account that can no longer log on cannot release its due store: the failure is met once,
// and the listeners wait for the pause instead of trying again at every wake.
TEST_F(RunAsServiceTest, ADueStoreWhoseAccountCannotLogOnIsNotTriedAgainAtOnce) {
  const auto accumulate = HoldInGroup({Report(L"released")});
  Print(kJob);
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: ")) << Log();
  const ProgramRun locked = ::RunProgram({"/usr/sbin/usermod", "-p", "*", account_->Name()});
  ASSERT_EQ(locked.exitCode, 0) << locked.err;

  ReleaseAfterTheTimeout();
  ASSERT_TRUE(WaitForLog("(user.cpp - 9)")) << Log();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_EQ(LogCount("(user.cpp - 9)"), 1u) << Log();
  EXPECT_EQ(LogCount("[Error]"), 1u) << Log();
  EXPECT_EQ(LogCount("released: "), 0u) << Log();
  EXPECT_EQ(Read("raw/" + platform::WideToUtf8(accumulate->uid)), kJob) << "the jobs stay held";
}

// A program of the group that leaves a process behind, holding the print file open for writing:
// what that process writes after the group ended never reaches what a later action delivers.
TEST_F(RunAsServiceTest, AProcessTheGroupLeftRunningChangesNothingDeliveredAfterIt) {
  const std::string keeper = machine_.Path("keeper.sh");
  std::ofstream(keeper) << "#!/bin/sh\n"
                           "exec 3<>\"$1\"\n"
                           "(sleep 1; printf 'altered later' >&3; touch \"$2\") </dev/null >/dev/null 2>&1 &\n";
  ASSERT_EQ(chmod(keeper.c_str(), 0755), 0);
  const std::string waiter = machine_.Path("wait.sh");
  std::ofstream(waiter)
      << "#!/bin/sh\ni=0\nwhile [ ! -e \"$1\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done\n";
  ASSERT_EQ(chmod(waiter.c_str(), 0755), 0);
  auto keep = std::make_shared<RunProgramAction>();
  keep->Program = WindowsPath("keeper.sh");
  keep->Parameters = L"\"?PF?\" \"" + WindowsPath("out/written") + L"\"";
  // As the service, until the process left behind has written.
  auto wait = std::make_shared<RunProgramAction>();
  wait->Program = WindowsPath("wait.sh");
  wait->Parameters = L"\"" + WindowsPath("out/written") + L"\"";
  ServePrinterWith(ActionsOf({Group(*account_, kPassword, {keep}), wait, WriteTo("out\\delivered.prn")}));
  Print(kJob);
  ASSERT_TRUE(WaitForLog("Writing to file://")) << Log();
  for (int i = 0; i < 1000 && Read("out/delivered.prn") != kJob; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists(machine_.Path("out/written")));
  EXPECT_EQ(Read("out/delivered.prn"), kJob);
  ExpectRawFolderClosedAndEmpty();
}

}  // namespace
