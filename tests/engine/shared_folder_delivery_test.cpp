// Delivering print files into a folder that other accounts may write too: what they place there
// never makes the service write elsewhere, and every delivered file reads as a new file there.
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

  // Sets the folder's access list of the kind from its text; false where the file system keeps
  // none.
  static bool SetAccessList(const std::string& folder, acl_type_t kind, const std::string& text) {
    const acl_t list = acl_from_text(text.c_str());
    const bool set = list != nullptr && acl_set_file(folder.c_str(), kind, list) == 0;
    if (list != nullptr) acl_free(list);
    return set;
  }

  // A folder of root's that the group may change, whose new files are root's own to read.
  static void MakeSharedFolder(const std::string& folder, gid_t group) {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), 0, group), 0);
    ASSERT_EQ(chmod(folder.c_str(), 02770), 0);
    SetAccessList(folder, ACL_TYPE_DEFAULT, "u::rwx,g::---,o::---");
  }
};

// An account of a shared drop folder's group plants a folder for the next user's jobs (with a
// default access list that lets it read what is made there), a log file for that user, and a
// file where another user's folder would be made: the service uses none of them, and the job
// fails with a reason that names the entry and its owner (and is then kept). What the service
// made itself serves the next job, and so does a per-user folder that an administrator gave to
// its user in a folder that administrators alone may change.
TEST_F(SharedFolderTest, AnotherAccountsFolderOrFileInASharedFolderIsNotUsed) {
  SKIP_UNLESS_ROOT();
  const ThrowawayAccount alice("planted entries");
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  const std::string shared = machine_.Path("shared");
  MakeSharedFolder(shared, alice.Gid());
  MakeSharedFolder(shared + "/subs", alice.Gid());
  const std::string aliceReads = "u::rwx,g::rwx,o::rwx,u:" + std::to_string(alice.Uid()) + ":rwx,m::rwx";
  ASSERT_TRUE(alice.Does([&] {
    const std::string bob = shared + "/subs/bob";
    return mkdir(bob.c_str(), 0777) == 0 && chmod(bob.c_str(), 0777) == 0 &&
           (SetAccessList(bob, ACL_TYPE_DEFAULT, aliceReads) || errno == EOPNOTSUPP) &&  // where kept
           close(open((shared + "/log-bob.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666)) == 0 &&
           close(open((shared + "/subs/eve").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666)) == 0;
  }));
  const std::wstring sharedPath = WindowsPath("shared");
  const auto reason = [&](const std::wstring& entry) {
    return entry + L" is not used: it belongs to the account " + alice.WideName() +
           L", and accounts other than the administrators may change the folder that holds it";
  };
  const auto write = Writer(sharedPath + L"\\subs\\?UN?\\?DN?", false);
  const auto append = Writer(sharedPath + L"\\log-?UN?.txt", true);

  JobPtr bob = Job("bob's data", 1, 1, L"report.pdf", L"bob");
  EXPECT_EQ(Run(*write, bob),
            L"WriteFile action: Error writing file " + reason(sharedPath + L"\\subs\\bob") + L" (path.cpp-56)");
  EXPECT_EQ(Run(*append, bob), reason(sharedPath + L"\\log-bob.txt") + L" (path.cpp-104)");
  JobPtr eve = Job("eve's data", 1, 1, L"report.pdf", L"eve");
  EXPECT_EQ(Run(*write, eve),
            L"WriteFile action: Error writing file " + reason(sharedPath + L"\\subs\\eve") + L" (path.cpp-56)");
  EXPECT_TRUE(std::filesystem::is_empty(shared + "/subs/bob"));
  EXPECT_EQ(ReadWholeFile(shared + "/log-bob.txt"), "");

  // The service's own folder and file in the same folders serve every job after the first.
  JobPtr carol = Job("carol's data", 1, 1, L"first.pdf", L"carol");
  EXPECT_EQ(Run(*write, carol), L"");
  carol->PutDocument(L"second.pdf");
  EXPECT_EQ(Run(*write, carol), L"");
  EXPECT_EQ(Run(*append, carol), L"");
  EXPECT_EQ(Run(*append, carol), L"");
  EXPECT_EQ(ReadWholeFile(shared + "/subs/carol/first.pdf"), "carol's data");
  EXPECT_EQ(ReadWholeFile(shared + "/subs/carol/second.pdf"), "carol's data");
  EXPECT_EQ(ReadWholeFile(shared + "/log-carol.txt"), "carol's datacarol's data");

  // A folder that an administrator gave to its user, in a folder of the administrators alone.
  const std::string home = machine_.Path("home");
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((home + "/" + alice.Name()).c_str(), 0700), 0);
  ASSERT_EQ(chown((home + "/" + alice.Name()).c_str(), alice.Uid(), alice.Gid()), 0);
  JobPtr own = Job("alice's data", 1, 1, L"mine.pdf", alice.WideName());
  EXPECT_EQ(Run(*Writer(WindowsPath("home") + L"\\?UN?\\?DN?", false), own), L"");
  EXPECT_EQ(Run(*Writer(WindowsPath("home") + L"\\?UN?\\log.txt", true), own), L"");
  EXPECT_EQ(ReadWholeFile(home + "/" + alice.Name() + "/mine.pdf"), "alice's data");
  EXPECT_EQ(ReadWholeFile(home + "/" + alice.Name() + "/log.txt"), "alice's data");
}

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
  ASSERT_TRUE(account.Does([&] {
    return symlink(secret.c_str(), (drop + "/victim").c_str()) == 0 &&
           symlink((secret + "/root-only.txt").c_str(), (drop + "/Report").c_str()) == 0;
  }));

  JobPtr job = Job("print data", 1, 1, L"x", L"victim");
  const std::wstring dropPath = WindowsPath("drop");
  EXPECT_EQ(Run(*Writer(dropPath + L"\\?UN?\\?DN?.prn", false), job),
            L"WriteFile action: The folder for the file " + dropPath +
                L"\\victim\\x.prn could not be made: The create operation stopped after reaching a symbolic link. "
                L"(path.cpp-56)");

  job->PutDocument(L"Report");
  EXPECT_EQ(Run(*Writer(dropPath + L"\\?DN?", true), job),
            L"code:681 The create operation stopped after reaching a symbolic link. (path.cpp - 104)");

  // A store released into the drop folder follows the same rule.
  Accumulate held;
  held.fileSizeTriggerEnabled = true;
  held.fileSize = 1;
  held.actions.Add(Writer(dropPath + L"\\?DN?", true));
  EXPECT_EQ(Run(held, job), L"");
  const std::vector<std::wstring> errors = LoggedErrors();
  ASSERT_GE(errors.size(), 2u);
  EXPECT_NE(errors[errors.size() - 2].find(L"code:681 "), std::wstring::npos);
  EXPECT_EQ(errors.back().rfind(L"The release of 1 job held for the printer \"Mail\" failed; the data is kept in ", 0),
            0u);

  EXPECT_EQ(ReadWholeFile(secret + "/root-only.txt"), "root only\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(secret), {}), 1);
}

// On the way to the folder that the path names, a link is followed only where administrators
// alone can change the folder that holds it: one that an account plants in a sticky folder, or
// swaps in for a folder of a group-writable one, stops the job there, as below the folder; one
// that root made in a root-only folder still leads where it says.
TEST_F(SharedFolderTest, LinksOnTheWayAreFollowedOnlyWhereAdministratorsAloneChangeTheirFolder) {
  SKIP_UNLESS_ROOT();
  const ThrowawayAccount account("links on the way");
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
  const std::string stick = machine_.Path("stick");
  const std::string drop = machine_.Path("drop");
  const std::string secret = machine_.Path("secret");
  ASSERT_EQ(mkdir(stick.c_str(), 0755), 0);
  ASSERT_EQ(chmod(stick.c_str(), 01777), 0);
  ASSERT_EQ(mkdir(drop.c_str(), 0770), 0);
  ASSERT_EQ(chown(drop.c_str(), 0, account.Gid()), 0);
  ASSERT_EQ(chmod(drop.c_str(), 0770), 0);
  ASSERT_EQ(mkdir((drop + "/archive").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(secret.c_str(), 0700), 0);
  const std::string rootFile = secret + "/Report";
  std::ofstream(rootFile) << "root only\n";
  ASSERT_EQ(chmod(rootFile.c_str(), 0600), 0);
  ASSERT_TRUE(account.Does([&] {
    return symlink(secret.c_str(), (stick + "/velloran").c_str()) == 0 &&
           rename((drop + "/archive").c_str(), (drop + "/archive.old").c_str()) == 0 &&
           symlink(secret.c_str(), (drop + "/archive").c_str()) == 0;
  }));
  // Root's own link in a folder that others may change is no more the administrators'.
  ASSERT_EQ(symlink(secret.c_str(), (drop + "/rootlink").c_str()), 0);

  JobPtr job = Job("print data", 1, 1, L"Report");
  const std::wstring kStopped = L"The create operation stopped after reaching a symbolic link.";
  for (const std::wstring folder : {WindowsPath("stick") + L"\\velloran\\out", WindowsPath("drop") + L"\\archive",
                                    WindowsPath("drop") + L"\\rootlink"}) {
    for (const bool append : {true, false}) {
      EXPECT_EQ(Run(*Writer(folder + L"\\?DN?", append), job), L"WriteFile action: The folder for the file " + folder +
                                                                   L"\\Report could not be made: " + kStopped +
                                                                   L" (path.cpp-56)");
    }
  }
  EXPECT_EQ(Mode(rootFile), 0600u);
  EXPECT_EQ(ReadWholeFile(rootFile), "root only\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(secret), {}), 1);

  // The machine's own folder is root's alone: a link root made there is followed.
  ASSERT_EQ(symlink(secret.c_str(), machine_.Path("moved").c_str()), 0);
  job->PutDocument(L"delivered");
  EXPECT_EQ(Run(*Writer(WindowsPath("moved") + L"\\out\\?DN?", false), job), L"");
  EXPECT_EQ(ReadWholeFile(secret + "/out/delivered"), "print data");
}

// A file of several names may be any file of the machine that an account linked in where jobs
// are appended (a kernel without the hard-link guard lets it link files it cannot write): an
// append to it, by Write File or into a store of held jobs, is refused and changes nothing.
TEST_F(SharedFolderTest, AppendsRefuseATargetOfSeveralNames) {
  const std::string victim = machine_.Path("victim");
  std::ofstream(victim) << "root only\n";
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(machine_.Path("drop").c_str(), 0755), 0);
  ASSERT_EQ(link(victim.c_str(), machine_.Path("drop/Report").c_str()), 0);
  JobPtr job = Job("print data", 1, 1, L"Report");
  EXPECT_EQ(Run(*Writer(WindowsPath("drop") + L"\\?DN?", true), job), L"code:5 Access is denied. (path.cpp - 104)");

  Accumulate held;
  AddSpy(held);
  EXPECT_EQ(Run(held, job), L"");
  const std::string store = StorePath(held);
  ASSERT_EQ(ReadWholeFile(store), "print data");
  ASSERT_EQ(link(store.c_str(), machine_.Path("store-alias").c_str()), 0);
  EXPECT_NE(Run(held, job), L"") << "a store of several names was appended to";
  EXPECT_EQ(ReadWholeFile(store), "print data");
  EXPECT_EQ(ReadWholeFile(victim), "root only\n");
  EXPECT_EQ(Mode(victim), 0600u);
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
