// Delivering print files into a folder that other accounts may write too: what they place there
// never makes the service write elsewhere, and every delivered file reads as a new file there.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "accumulate_fixture.h"
#include "base/exception.h"
#include "engine/delivery/write_file_out.h"
#include "support/throwaway_account.h"

namespace {

class SharedFolderTest : public AccumulateTest {
 protected:
  // Runs the action on the job; the message of what it threw, or empty.
  static std::wstring Run(IActionObject& action, JobPtr& job, bool lastAction = false) {
    try {
      action.Run(job, lastAction);
    } catch (const Exception& e) {
      return e.GetMessage();
    }
    return std::wstring();
  }

  static std::shared_ptr<WriteFileOut> Writer(const std::wstring& path, bool append) {
    auto writer = std::make_shared<WriteFileOut>();
    writer->Path = path;
    writer->Append = append;
    return writer;
  }

  static mode_t Mode(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  // Does the work as the account, in a process of its own.
  static void AsAccount(const ThrowawayAccount& account, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) {
      const bool done =
          setgroups(0, nullptr) == 0 && setgid(account.Gid()) == 0 && setuid(account.Uid()) == 0 && work();
      _exit(done ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0) << "the account could not do its part";
  }
};

// A member of the drop folder's group plants links to a root-only folder and file; the service,
// as root, creates nothing there and appends to nothing there, and the job says why.
TEST_F(SharedFolderTest, LinksAnotherAccountPlantsInADropFolderLeadNowhereElse) {
  SKIP_UNLESS_ROOT();
  const ThrowawayAccount account("planted links");
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  const std::string drop = machine_.Path("drop");
  const std::string secret = machine_.Path("secret");
  ASSERT_EQ(mkdir(drop.c_str(), 0770), 0);
  ASSERT_EQ(chown(drop.c_str(), 0, account.Gid()), 0);
  ASSERT_EQ(chmod(drop.c_str(), 0770), 0);
  ASSERT_EQ(mkdir(secret.c_str(), 0700), 0);
  std::ofstream(secret + "/root-only.txt") << "root only\n";
  AsAccount(account, [&] {
    return symlink(secret.c_str(), (drop + "/victim").c_str()) == 0 &&
           symlink((secret + "/root-only.txt").c_str(), (drop + "/Report").c_str()) == 0;
  });

  JobPtr job = Job("print data", 1, 1, L"x", L"victim");
  const std::wstring dropPath = WindowsPath("drop");
  EXPECT_EQ(Run(*Writer(dropPath + L"\\?UN?\\?DN?.prn", false), job),
            L"WriteFile action: Error writing file The create operation stopped after reaching a symbolic link.");
  EXPECT_EQ(LoggedErrors(),
            std::vector<std::wstring>{L"Problem creating folder " + dropPath + L"\\victim\\x.prn, error: 681"});

  job->PutDocument(L"Report");
  EXPECT_EQ(Run(*Writer(dropPath + L"\\?DN?", true), job),
            L"code:681 The create operation stopped after reaching a symbolic link. (path.cpp - 104)");

  // A store released into the drop folder follows the same rule.
  Accumulate held;
  held.fileSizeTriggerEnabled = true;
  held.fileSize = 1;
  held.actions.Add(Writer(dropPath + L"\\?DN?", true));
  EXPECT_EQ(Run(held, job), L"");
  ASSERT_FALSE(LoggedErrors().empty());
  EXPECT_NE(LoggedErrors().back().find(L"code:681 "), std::wstring::npos);

  EXPECT_EQ(ReadWholeFile(secret + "/root-only.txt"), "root only\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(secret), {}), 1);
}

// Whether written, moved, appended or released from a store, printed data reaches the folder
// with the permissions of any new file there, never with the spool file's private mode.
TEST_F(SharedFolderTest, EveryDeliveredFileGetsTheModeOfANewFileInItsFolder) {
  const mode_t previous = umask(022);
  const std::wstring out = WindowsPath("out");
  JobPtr job = Job("print data", 1, 1, L"copied");
  const std::string spool = machine_.Path("job1.prn");
  ASSERT_EQ(chmod(spool.c_str(), 0600), 0);

  EXPECT_EQ(Run(*Writer(out + L"\\?DN?", false), job), L"");
  job->PutDocument(L"appended");
  EXPECT_EQ(Run(*Writer(out + L"\\?DN?", true), job), L"");
  Accumulate held;
  held.fileSizeTriggerEnabled = true;
  held.fileSize = 1;
  held.actions.Add(Writer(out + L"\\released", false));
  EXPECT_EQ(Run(held, job), L"");
  job->PutDocument(L"moved");
  EXPECT_EQ(Run(*Writer(out + L"\\?DN?", false), job, true), L"");
  umask(previous);

  EXPECT_FALSE(std::filesystem::exists(spool));
  for (const char* name : {"copied", "appended", "released", "moved"}) {
    EXPECT_EQ(ReadWholeFile(machine_.Path(std::string("out/") + name)), "print data") << name;
    EXPECT_EQ(Mode(machine_.Path(std::string("out/") + name)), 0644u) << name;
  }
}

}  // namespace
