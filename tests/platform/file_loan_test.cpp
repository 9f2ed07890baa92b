// A file of a closed folder lent to a real account that the test makes (root only): what the
// account may do with it and with the folder while it is lent, and that everything comes back.
#include "platform/accounts/file_loan.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/accounts/impersonation.h"
#include "platform/accounts/logon.h"
#include "platform/accounts/pam_service.h"
#include "platform/codepage.h"
#include "platform/files/file_system.h"
#include "platform/files/held_file.h"
#include "platform/files/path_map.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

namespace platform {
namespace {

// The one password of both throwaway accounts; LogOn converts it to wide text.
constexpr char kPassword[] = "lent 2 me";

// Each test starts with a raw folder of mode 0700 holding two files of mode 0600 owned by the
// process, and with two new accounts already logged on; their tokens are closed in TearDown.
class FileLoanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(MakePamService()) << GetLastError();
    // Drive C maps to the machine's root, so Win and Posix of one relative path name the same
    // file.
    ASSERT_TRUE(SetDriveFolder(L'C', machine_.Root()));
    // A machine's root is open to everyone to enter, as init makes it; the raw folder is not.
    ASSERT_EQ(chmod(machine_.Root().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Posix("raw").c_str(), 0700), 0);
    Put("raw/TAV1.TMP", "the job's data");
    Put("raw/TAV2.TMP", "another job");
    // Two accounts, so each test can check that one account's loan gives the other account
    // nothing.
    first_ = std::make_unique<ThrowawayAccount>(kPassword);
    second_ = std::make_unique<ThrowawayAccount>(kPassword);
    firstToken_ = LogOn(*first_);
    secondToken_ = LogOn(*second_);
  }

  void TearDown() override {
    // A token stays null when setup stopped early or logon failed.
    if (firstToken_ != nullptr) CloseHandle(firstToken_);
    if (secondToken_ != nullptr) CloseHandle(secondToken_);
  }

  static HANDLE LogOn(const ThrowawayAccount& account) {
    HANDLE token = nullptr;
    // EXPECT rather than ASSERT lets a failed logon return a null token instead of ending the
    // helper silently.
    EXPECT_TRUE(LogonUserW(account.WideName(), L".", Utf8ToWide(kPassword), LOGON32_LOGON_INTERACTIVE,
                           LOGON32_PROVIDER_DEFAULT, &token))
        << GetLastError();
    return token;
  }

  std::string Posix(const std::string& relative) const { return machine_.Path(relative); }
  // For example, Win(L"raw\\TAV1.TMP") is L"C:\\raw\\TAV1.TMP", which names Posix("raw/TAV1.TMP").
  static std::wstring Win(const std::wstring& relative) { return L"C:\\" + relative; }

  // A file of the process's, for its owner only.
  void Put(const std::string& relative, const std::string& data) const {
    // The temporary stream writes and closes by the end of the statement, before the mode is
    // narrowed.
    std::ofstream(Posix(relative), std::ios::binary) << data;
    ASSERT_EQ(chmod(Posix(relative).c_str(), 0600), 0);
  }

  // Runs the work on a thread of its own that acts as the token's account.
  static void As(HANDLE token, const std::function<void()>& work) {
    // A thread of its own confines the impersonation to it; joining before returning keeps the
    // work's references valid.
    std::thread worker([&] {
      ASSERT_TRUE(ImpersonateLoggedOnUser(token)) << GetLastError();
      work();
      EXPECT_TRUE(RevertToSelf());
    });
    worker.join();
  }

  // 0 when the account can open the file for reading, else why not.
  int ReadErrorAs(HANDLE token, const std::string& relative) const {
    int error = 0;
    // errno is read on the impersonating thread right after the open fails; a descriptor that did
    // open is closed at once.
    As(token, [&] { error = UniqueFd(open(Posix(relative).c_str(), O_RDONLY | O_CLOEXEC)).Valid() ? 0 : errno; });
    return error;
  }

  void ExpectHeldByTheProcess(const std::string& relative) const {
    struct stat info {};
    ASSERT_EQ(stat(Posix(relative).c_str(), &info), 0) << relative;
    // Owner and group 0: the process runs as root in these tests.
    EXPECT_EQ(info.st_uid, 0u) << relative;
    EXPECT_EQ(info.st_gid, 0u) << relative;
    EXPECT_EQ(info.st_mode & 07777, 0600u) << relative;
    // No access list may be left on the file: getxattr fails when the attribute is absent.
    EXPECT_EQ(getxattr(Posix(relative).c_str(), "system.posix_acl_access", nullptr, 0), -1) << relative;
  }

  // No account but the process's may enter the raw folder: no access list, the mode as made.
  void ExpectRawFolderClosed() const {
    struct stat info {};
    ASSERT_EQ(stat(Posix("raw").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(getxattr(Posix("raw").c_str(), "system.posix_acl_access", nullptr, 0), -1);
    // ENODATA tells an absent list apart from a failed lookup.
    EXPECT_EQ(errno, ENODATA);
  }

  TempMachine machine_;
  std::unique_ptr<ThrowawayAccount> first_;
  std::unique_ptr<ThrowawayAccount> second_;
  HANDLE firstToken_ = nullptr;
  HANDLE secondToken_ = nullptr;
};

TEST_F(FileLoanTest, TheAccountHasTheLentFileAloneAndNothingElseOfTheFolderUntilItComesBack) {
  FileLoan loan;
  ASSERT_TRUE(loan.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), firstToken_)) << GetLastError();

  As(firstToken_, [&] {
    EXPECT_EQ(ReadWholeFile(Posix("raw/TAV1.TMP")), "the job's data");
    std::ofstream(Posix("raw/TAV1.TMP"), std::ios::app) << ", changed";
    EXPECT_EQ(chmod(Posix("raw/TAV1.TMP").c_str(), 0666), 0);  // its owner's to open up, for now

    // While lent, the account can neither list the folder, open another file, create, plant a
    // link, rename nor unlink in it.
    EXPECT_EQ(opendir(Posix("raw").c_str()), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(UniqueFd(open(Posix("raw/TAV2.TMP").c_str(), O_RDONLY)).Valid());
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(UniqueFd(open(Posix("raw/planted").c_str(), O_WRONLY | O_CREAT, 0600)).Valid());
    EXPECT_EQ(symlink("/etc/shadow", Posix("raw/TAV3.TMP").c_str()), -1);
    EXPECT_EQ(rename(Posix("raw/TAV1.TMP").c_str(), Posix("raw/TAV9.TMP").c_str()), -1);
    EXPECT_EQ(unlink(Posix("raw/TAV2.TMP").c_str()), -1);
  });
  // The second account gets nothing from the first account's loan.
  EXPECT_EQ(ReadErrorAs(secondToken_, "raw/TAV1.TMP"), EACCES);

  EXPECT_TRUE(loan.TakeBack()) << GetLastError();
  ExpectHeldByTheProcess("raw/TAV1.TMP");
  // The returned file keeps what the account appended, but is the process's again, mode 0600.
  EXPECT_EQ(ReadWholeFile(Posix("raw/TAV1.TMP")), "the job's data, changed");
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV1.TMP"), EACCES);
  ExpectRawFolderClosed();
  // A second TakeBack succeeds with nothing to return.
  EXPECT_TRUE(loan.TakeBack());  // once back, nothing more to do
}

TEST_F(FileLoanTest, TheAccountMovesTheLentFileOutOfTheFolderButNoOtherFile) {
  ASSERT_EQ(mkdir(Posix("out").c_str(), 0755), 0);
  // The target folder is the first account's, so only the folder it moves from can refuse the
  // move.
  ASSERT_EQ(chown(Posix("out").c_str(), first_->Uid(), first_->Gid()), 0);
  FileLoan loan;
  ASSERT_TRUE(loan.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), firstToken_)) << GetLastError();
  constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
  As(firstToken_, [&] {
    EXPECT_FALSE(MoveFileExW(Win(L"raw\\TAV2.TMP"), Win(L"out\\other.prn"), kMove));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(MoveFileExW(Win(L"raw\\TAV1.TMP"), Win(L"out\\job.prn"), kMove)) << GetLastError();
  });
  struct stat moved {};
  ASSERT_EQ(stat(Posix("out/job.prn").c_str(), &moved), 0);
  // The moved file is now the account's, and it has left the raw folder.
  EXPECT_EQ(moved.st_uid, first_->Uid());
  EXPECT_EQ(ReadWholeFile(Posix("out/job.prn")), "the job's data");
  EXPECT_FALSE(std::filesystem::exists(Posix("raw/TAV1.TMP")));
  EXPECT_FALSE(std::filesystem::exists(Posix("out/other.prn")));
  ExpectHeldByTheProcess("raw/TAV2.TMP");

  EXPECT_TRUE(loan.TakeBack()) << GetLastError();  // nothing to give back
  ExpectRawFolderClosed();
}

TEST_F(FileLoanTest, NestedAndOverlappingLoansEndEachInItsTurn) {
  FileLoan outer, beside, inner;
  ASSERT_TRUE(outer.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), firstToken_)) << GetLastError();
  ASSERT_TRUE(beside.Lend(Win(L"raw"), Win(L"raw\\TAV2.TMP"), firstToken_)) << GetLastError();
  // An inner group lends on while its thread acts as the outer group's account.
  As(firstToken_, [&] { ASSERT_TRUE(inner.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), secondToken_)); });
  EXPECT_EQ(ReadErrorAs(secondToken_, "raw/TAV1.TMP"), 0);
  // While the inner loan lasts, the first account loses read access and the second has it, to that
  // file only.
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV1.TMP"), EACCES);
  EXPECT_EQ(ReadErrorAs(secondToken_, "raw/TAV2.TMP"), EACCES);

  As(firstToken_, [&] { EXPECT_TRUE(inner.TakeBack()) << GetLastError(); });
  // Taking the inner loan back returns access to the first account, not to the process.
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV1.TMP"), 0);
  EXPECT_EQ(ReadErrorAs(secondToken_, "raw/TAV1.TMP"), EACCES);

  EXPECT_TRUE(outer.TakeBack()) << GetLastError();
  ExpectHeldByTheProcess("raw/TAV1.TMP");
  // The beside loan of another file is unaffected by the outer loan's end.
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV2.TMP"), 0);  // still lent beside

  EXPECT_TRUE(beside.TakeBack()) << GetLastError();
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV2.TMP"), EACCES);
  ExpectRawFolderClosed();
}

// A program the account leaves running keeps what it opened; when it can still write the file,
// the holder goes on with a copy, which nothing of the account's reaches, and which is the file
// that whoever held it holds now. A file nobody writes any more is given back as it is.
TEST_F(FileLoanTest, WhatTheAccountStillHoldsOpenChangesNothingOnceTheFileIsBack) {
  // The inode tells whether the path still names the same file or a copy was put in its place.
  const auto inode = [&](const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(stat(Posix(relative).c_str(), &info), 0);
    return info.st_ino;
  };
  const ino_t before = inode("raw/TAV1.TMP");
  FileLoan unused;
  ASSERT_TRUE(unused.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), firstToken_)) << GetLastError();
  EXPECT_TRUE(unused.TakeBack()) << GetLastError();
  // A loan that leaves nothing open returns the very same file.
  EXPECT_EQ(inode("raw/TAV1.TMP"), before);

  // The process keeps its own descriptor of the original, used at the end to delete it.
  const UniqueFd held = HoldFile(Win(L"raw\\TAV1.TMP"));
  FileLoan outer, inner;
  UniqueFd keptByFirst, keptBySecond;
  ASSERT_TRUE(outer.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), firstToken_)) << GetLastError();
  As(firstToken_, [&] {
    keptByFirst.Reset(open(Posix("raw/TAV1.TMP").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(inner.Lend(Win(L"raw"), Win(L"raw\\TAV1.TMP"), secondToken_)) << GetLastError();
  });
  As(secondToken_, [&] { keptBySecond.Reset(open(Posix("raw/TAV1.TMP").c_str(), O_RDWR | O_CLOEXEC)); });
  ASSERT_TRUE(keptByFirst.Valid() && keptBySecond.Valid());

  As(firstToken_, [&] { EXPECT_TRUE(inner.TakeBack()) << GetLastError(); });
  ASSERT_EQ(pwrite(keptBySecond.Get(), "altered", 7, 0), 7);
  // The second account's write through its kept descriptor does not reach what the path now names.
  EXPECT_EQ(ReadWholeFile(Posix("raw/TAV1.TMP")), "the job's data");
  EXPECT_EQ(ReadErrorAs(firstToken_, "raw/TAV1.TMP"), 0) << "the copy is the first account's while its loan lasts";
  EXPECT_EQ(ReadErrorAs(secondToken_, "raw/TAV1.TMP"), EACCES);

  EXPECT_TRUE(outer.TakeBack()) << GetLastError();
  ASSERT_EQ(pwrite(keptByFirst.Get(), "altered", 7, 0), 7);
  EXPECT_EQ(ReadWholeFile(Posix("raw/TAV1.TMP")), "the job's data");
  ExpectHeldByTheProcess("raw/TAV1.TMP");
  ExpectRawFolderClosed();
  // Only the two job files are left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("raw")), {}), 2) << "no copy left beside";
  EXPECT_TRUE(DeleteHeldFile(Win(L"raw\\TAV1.TMP"), held)) << GetLastError();
  EXPECT_FALSE(std::filesystem::exists(Posix("raw/TAV1.TMP")));
}

TEST_F(FileLoanTest, OnlyASingleRegularFileOfTheFolderItselfIsLent) {
  Put("elsewhere.prn", "not a job");
  ASSERT_EQ(symlink(Posix("raw/TAV2.TMP").c_str(), Posix("raw/link").c_str()), 0);
  // The hard link gives TAV2 a second name; it must still be refused, and TAV2 stays the
  // process's.
  ASSERT_EQ(link(Posix("raw/TAV2.TMP").c_str(), Posix("raw/linked").c_str()), 0);
  ASSERT_EQ(mkdir(Posix("raw/folder").c_str(), 0700), 0);
  struct Case {
    std::wstring path;
    DWORD error;
  };
  const Case cases[] = {
      {Win(L"elsewhere.prn"), ERROR_FILE_NOT_FOUND},
      {Win(L"raw\\missing"), ERROR_FILE_NOT_FOUND},
      {Win(L"raw\\folder\\..\\..\\elsewhere.prn"), ERROR_FILE_NOT_FOUND},
      {Win(L"raw\\link"), ERROR_ACCESS_DENIED},
      {Win(L"raw\\linked"), ERROR_ACCESS_DENIED},
      {Win(L"raw\\folder"), ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    FileLoan loan;
    EXPECT_FALSE(loan.Lend(Win(L"raw"), c.path, firstToken_)) << WideToUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << WideToUtf8(c.path);
  }
  ExpectHeldByTheProcess("elsewhere.prn");
  ExpectHeldByTheProcess("raw/TAV2.TMP");
  ExpectRawFolderClosed();
}

}  // namespace
}  // namespace platform
