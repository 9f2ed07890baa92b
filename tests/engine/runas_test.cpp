// The run-as group: its stored form with the protected password, and its runs as a real account
// that the test makes (the runs need root).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "base/exception.h"
#include "config_fixture.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/runas.h"
#include "engine/actions/timed_work_gate.h"
#include "engine/config/settings.h"
#include "engine/sxp/out_stream.h"
#include "platform/accounts/pam_service.h"
#include "platform/crypto/machine_key.h"
#include "probe_action.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace {

// A probe that also records as which user the thread ran it.
class IdentityProbe : public Probe {
 public:
  using Probe::Probe;
  void Run(JobPtr& job, bool lastAction) override {
    // Records the effective user at the moment the child runs, then lets Probe keep its usual
    // record of the run.
    runUid = geteuid();
    Probe::Run(job, lastAction);
  }
  void OnTimeout() override {
    // The same record for timed work, which a group reaches through OnTimeout instead of Run.
    timeoutUid = geteuid();
    Probe::OnTimeout();
  }
  // Both stay zero until set, and zero is also root's user id.
  uid_t runUid = 0;
  uid_t timeoutUid = 0;
};

class RunAsTest : public ConfigTest {
 protected:
  std::string LogText() const { return ReadWholeFile(machine_.Path("test.log")); }

  // The Password leaf of the configuration file.
  std::string StoredPassword() const {
    std::smatch found;
    const std::string bytes = ReadBytes();
    // Only the first Password element counts, and an empty string comes back when there is none;
    // the files these tests save hold a single group.
    if (!std::regex_search(bytes, found, std::regex("<Password>([^<]*)</Password>"))) return "";
    return found[1];
  }

  // Saves a port whose list holds the group.
  void SavePortWith(std::shared_ptr<RunAs> group) const {
    // Every call writes a fresh Settings with a single port whose list holds only the group,
    // replacing the file, so the next read sees just this group.
    Settings settings;
    auto port = std::make_shared<NamedPipeVirtualPrinter>();
    port->list.actions.Add(std::move(group));
    settings.ports.portList.push_back(port);
    settings.Save();
  }

  std::shared_ptr<RunAs> LoadedGroup() const {
    const auto settings = LoadSettings();
    // The cast gives null when the first action read back is not a RunAs, which the tests check
    // before using it.
    return std::dynamic_pointer_cast<RunAs>(settings->ports.portList.at(0)->list.actions.At(0));
  }
};

// Even the empty password is stored protected: the layout requires one or more pairs of uppercase
// hex digits, and an empty account is written as a self-closing element.
TEST_F(RunAsTest, ANewGroupIsWrittenWithAnEmptyAccountTheLocalDomainAndAProtectedEmptyPassword) {
  const RunAs group;
  EXPECT_EQ(group.GetName(), L"Run As User");
  EXPECT_EQ(group.GetDescription(), L"Run as ");
  SXP::COutStream stream;
  stream.WriteObject(group, {});
  const std::regex layout(
      "<RunAs>\r\n\t<Account/>\r\n\t<Domain>\\.</Domain>\r\n\t<Password>([0-9A-F]{2})+</Password>\r\n"
      "\t<Actions>\r\n\t</Actions>\r\n</RunAs>\r\n");
  EXPECT_TRUE(std::regex_match(stream.Bytes(), layout)) << stream.Bytes();
}

// Saving the same group twice must give different stored text, while both saves read back to the
// same account, domain, password and child.
TEST_F(RunAsTest, EverySaveProtectsThePasswordAnewAndEachTextReadsBack) {
  auto group = std::make_shared<RunAs>();
  group->account = L"svc";
  group->domain = L"WORKGROUP";
  group->password = L"p\u00e4ss w\u00f6rd";
  group->actions.Add(std::make_shared<FailOver>());
  SavePortWith(group);
  const std::string first = StoredPassword();
  const auto firstRead = LoadedGroup();
  SavePortWith(group);
  const std::string second = StoredPassword();
  EXPECT_NE(first, second);
  // These are the UTF-8 bytes of the password's start, so the plain password must not appear
  // anywhere in the file.
  EXPECT_EQ(ReadBytes().find("p\xC3\xA4ss"), std::string::npos);  // never in the clear
  for (const auto& read : {firstRead, LoadedGroup()}) {
    ASSERT_TRUE(read);
    EXPECT_EQ(read->account, L"svc");
    EXPECT_EQ(read->domain, L"WORKGROUP");
    EXPECT_EQ(read->password, L"p\u00e4ss w\u00f6rd");
    EXPECT_EQ(read->GetDescription(), L"Run as svc");
    EXPECT_EQ(read->actions.Count(), 1u);
  }
}

// Three unreadable texts are tried: the real protected text in lowercase, a short hex-like text
// and an empty one. Each must fail the load, whether the group sits in a printer's list or in the
// Before list.
TEST_F(RunAsTest, AStoredPasswordThatIsNoProtectedTextFailsTheWholeLoad) {
  auto group = std::make_shared<RunAs>();
  group->password = L"secret";
  SavePortWith(group);
  std::string lower = StoredPassword();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The reason names the list that holds the group, as the service logs it with "The
  // configuration was not read: ".
  const std::string runAs = "<RunAs><Account>bob</Account><Password>";
  for (const std::string& text : {lower, std::string("ABC"), std::string()}) {
    for (const auto& [file, where] :
         {std::pair{PortWithActions(runAs + text + "</Password></RunAs>"), std::wstring(L"the printer \"P1\"")},
          std::pair{PortWithActions("", runAs + text + "</Password></RunAs>"), std::wstring(L"the Before list")}}) {
      WriteBytes(file);
      try {
        LoadSettings();
        ADD_FAILURE() << "loaded " << text;
      } catch (const SettingsReadError& e) {
        // The message stays general; which list held the group is carried by Reason.
        EXPECT_EQ(e.GetMessage(), L"Cannot read settings file (settings.cpp-62)");
        EXPECT_EQ(e.Reason(), L"the Run As action of " + where + L" has a password that cannot be read") << text;
      }
    }
  }
}

// A new machine key makes the earlier protected password unreadable. Unlike damaged text, this
// does not fail the load: the password reads as empty and the log names the account.
TEST_F(RunAsTest, APasswordProtectedOnAnotherMachineReadsAsEmptyAndTheLogSaysWhose) {
  auto group = std::make_shared<RunAs>();
  group->account = L"bob";
  group->password = L"secret";
  SavePortWith(group);
  // remove returns zero only when the key file existed and was deleted.
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  ASSERT_TRUE(platform::MakeMachineKey());
  const auto read = LoadedGroup();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->password, L"");
  EXPECT_NE(LogText().find("account \"bob\" was protected on another machine"), std::string::npos) << LogText();
}

// Without a machine key the save throws, and the file keeps the bytes of the previous save.
TEST_F(RunAsTest, AFailedProtectionFailsTheSaveAndLeavesTheFileAsItWas) {
  auto group = std::make_shared<RunAs>();
  SavePortWith(group);
  const std::string before = ReadBytes();
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  try {
    SavePortWith(group);
    FAIL() << "saved without a machine key";
  } catch (const Win32Exception& e) {
    EXPECT_NE(e.GetMessage().find(L"(runas.cpp - 108)"), std::wstring::npos) << platform::WideToUtf8(e.GetMessage());
  }
  EXPECT_EQ(ReadBytes(), before);
}

class RunAsRun : public RunAsTest {
 protected:
  void SetUp() override {
    // Switching the effective user needs root, so the runs are skipped otherwise; the throwaway
    // account's password is "right pass", which each test passes to Group either correctly or
    // wrongly.
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(platform::MakePamService());
    account_ = std::make_unique<ThrowawayAccount>("right pass");
  }

  std::shared_ptr<RunAs> Group(const std::wstring& password) const {
    auto group = std::make_shared<RunAs>();
    // The domain keeps its default.
    group->account = account_->WideName();
    group->password = password;
    return group;
  }

  std::unique_ptr<ThrowawayAccount> account_;
  RunRecord runs_;
};

// Stop and SkipNext are set before the run, yet both children run, so the group clears them before
// its children start. The first child throws and the second still runs, and the failure stays on
// the job.
TEST_F(RunAsRun, TheChildrenRunAsTheAccountAndTheThreadIsItselfAgainAfterwards) {
  auto group = Group(L"right pass");
  auto first = std::make_shared<IdentityProbe>(runs_, "first", ProbeDoes::ThrowException);
  auto second = std::make_shared<IdentityProbe>(runs_, "second");
  group->actions.Add(first);
  group->actions.Add(second);
  JobPtr job = NewJob();
  job->PutStop(true);
  job->PutSkipNext(true);
  group->Run(job, true);
  EXPECT_EQ((RunRecord{"first", "second*"}), runs_);  // the flags were cleared first
  EXPECT_EQ(first->runUid, account_->Uid());
  EXPECT_EQ(second->runUid, account_->Uid());
  // After the group the thread is root again.
  EXPECT_EQ(geteuid(), 0u);
  EXPECT_TRUE(job->GetFailed());  // the first child's failure is on the job
  EXPECT_NE(LogText().find("Running actions as user: " + account_->Name()), std::string::npos);
}

// The logon fails and throws before any child runs. Inside a FailOver the same throw is logged,
// and the next child runs instead.
TEST_F(RunAsRun, AWrongPasswordFailsBeforeAnyChildAndAFailoverTriesTheNext) {
  auto group = Group(L"wrong pass");
  group->actions.Add(MakeProbe(runs_, "as the account"));
  JobPtr job = NewJob();
  try {
    group->Run(job, false);
    FAIL() << "logged on with a wrong password";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(e.GetMessage(), L"code:1326 The user name or password is incorrect. (user.cpp - 9)");
  }
  EXPECT_TRUE(runs_.empty());
  EXPECT_NE(LogText().find("Running actions as user: " + account_->Name()), std::string::npos);

  FailOver failover;
  failover.actions.Add(group);
  failover.actions.Add(MakeProbe(runs_, "next"));
  failover.Run(job, false);
  EXPECT_EQ((RunRecord{"next"}), runs_);
  EXPECT_NE(LogText().find("Failover action: code:1326"), std::string::npos) << LogText();
}

// The raw folder's print file has a second hard link, so it cannot be handed to the account: the
// group throws before any child runs and the owner stays root. A print file outside that folder is
// not handed over at all, and its owner also stays root.
TEST_F(RunAsRun, APrintFileOfTheRawFolderThatCannotBeLentStopsTheGroupAndOneElsewhereStaysAsItIs) {
  SetRegistryString(L"RawFolder", WindowsPath("raw"));
  ASSERT_EQ(mkdir(machine_.Path("raw").c_str(), 0700), 0);
  std::ofstream(machine_.Path("raw/TAV1.TMP")) << "job";
  ASSERT_EQ(link(machine_.Path("raw/TAV1.TMP").c_str(), machine_.Path("raw/kept").c_str()), 0);
  std::ofstream(machine_.Path("elsewhere.prn")) << "job";
  // The owner's user id, or 999999 when stat fails, so a missing file can never pass as root's
  // zero.
  const auto owner = [&](const std::string& relative) {
    struct stat info {};
    return stat(machine_.Path(relative).c_str(), &info) == 0 ? info.st_uid : 999999u;
  };

  auto group = Group(L"right pass");
  group->actions.Add(MakeProbe(runs_, "as the account"));
  JobPtr job = NewJob();
  job->PutPrintFilePath(WindowsPath("raw/TAV1.TMP"));
  try {
    group->Run(job, false);
    FAIL() << "lent a file with a second name";
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetMessage(), L"Unable to hand the print file to " + account_->WideName() +
                                  L": Access is denied. (print_file_loan.cpp-24)");
  }
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(owner("raw/TAV1.TMP"), 0u);

  job->PutPrintFilePath(WindowsPath("elsewhere.prn"));
  group->Run(job, false);
  EXPECT_EQ((RunRecord{"as the account"}), runs_);
  EXPECT_EQ(owner("elsewhere.prn"), 0u);
}

TEST_F(RunAsRun, APortsDelayedWorkRunsAsTheAccountOfTheGroupThatHoldsIt) {
  auto group = Group(L"right pass");
  auto timed = std::make_shared<IdentityProbe>(runs_, "timed");
  // A timeout of zero makes the delayed work due at once, which is why Ports reports zero.
  timed->timeout = 0;
  group->actions.Add(timed);
  Ports ports;
  ports.portList.push_back(std::make_shared<NamedPipeVirtualPrinter>());
  ports.portList[0]->list.actions.Add(group);
  EXPECT_EQ(ports.GetTimeout(), 0u);
  ports.OnTimeout();
  EXPECT_EQ((RunRecord{"timed timeout"}), runs_);
  EXPECT_EQ(timed->timeoutUid, account_->Uid());
  EXPECT_EQ(geteuid(), 0u);

  // A logon that fails runs none of it; the enclosing list logs why and goes on.
  group->password = L"wrong pass";
  ActionList list;
  list.actions.Add(group);
  list.actions.Add(MakeProbe(runs_, "beside"));
  list.OnTimeout();
  EXPECT_EQ((RunRecord{"timed timeout", "beside timeout"}), runs_);
  EXPECT_NE(LogText().find("(user.cpp - 9)"), std::string::npos) << LogText();
  // Nor is the logon tried again at the listeners' next wake: the work pauses, logged once.
  EXPECT_GT(group->GetTimeout(), kTimedWorkPause - 1000);
  list.OnTimeout();
  EXPECT_EQ(LogText().find("(user.cpp - 9)"), LogText().rfind("(user.cpp - 9)")) << LogText();

  // Without delayed work due, the account is not logged on at all.
  timed->timeout = platform::INFINITE;
  EXPECT_NO_THROW(group->OnTimeout());
}

}  // namespace
