// Files written below a folder an administrator named: no link below it is followed, only plain
// folders and regular files are used, and what is delivered reads as a new file of its folder.
#include "platform/files/files_below.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/io.h"
#include "platform/last_error.h"
#include "support/temp_machine.h"
#include "support/throwaway_account.h"
#include "support/whole_file.h"

using namespace platform;

namespace {

class FilesBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDriveFolder(L'C', machine.Root()));
    std::filesystem::create_directories(Posix("drop"));
    std::filesystem::create_directories(Posix("secret"));
    Put("secret/kept.txt", "secret");
    Put("spool.prn", "print data");
    chmod(Posix("spool.prn").c_str(), 0600);
  }

  std::string Posix(const std::string& name) const { return machine.Path(name); }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Posix(name), std::ios::binary) << content;
  }
  static PlaceBelow Drop(std::vector<std::wstring> names) { return PlaceBelow{L"C:\\drop", std::move(names)}; }

  // The mode and the access list (as text) of the file.
  static std::string Permissions(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return "<missing>";
    std::string text = std::to_string(info.st_mode & 07777);
    if (const acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS)) {
      char* const written = acl_to_text(acl, nullptr);
      text += std::string(" ") + (written != nullptr ? written : "");
      acl_free(written);
      acl_free(acl);
    }
    return text;
  }

  // What a new file made in the folder gets.
  std::string NewFilePermissions(const std::string& folder) const {
    const std::string path = Posix(folder + "/reference");
    close(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    const std::string permissions = Permissions(path);
    unlink(path.c_str());
    return permissions;
  }

  TempMachine machine;
};

TEST_F(FilesBelowTest, MakesTheFoldersAndDeliversTheFile) {
  const PlaceBelow place = Drop({L"a", L"b", L"file.prn"});
  EXPECT_EQ(place.Path(), L"C:\\drop\\a\\b\\file.prn");
  ASSERT_TRUE(CreateFoldersOfPlace(PlaceBelow{L"C:\\new\\admin", {L"a", L"file.prn"}}));
  EXPECT_TRUE(std::filesystem::is_directory(Posix("new/admin/a")));

  ASSERT_TRUE(CreateFoldersOfPlace(place));
  ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", place));
  EXPECT_EQ(ReadWholeFile(Posix("drop/a/b/file.prn")), "print data");
  const HANDLE appended = OpenPlaceForWriting(place, nullptr);
  ASSERT_NE(appended, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  LONG high = 0;
  SetFilePointer(appended, 0, &high, FILE_END);
  ASSERT_TRUE(WriteFile(appended, "+", 1, &written, nullptr));
  CloseHandle(appended);
  ASSERT_TRUE(MoveFileToPlace(L"C:\\spool.prn", Drop({L"a", L"moved.prn"})));
  EXPECT_EQ(ReadWholeFile(Posix("drop/a/b/file.prn")), "print data+");
  EXPECT_EQ(ReadWholeFile(Posix("drop/a/moved.prn")), "print data");
  EXPECT_FALSE(std::filesystem::exists(Posix("spool.prn")));

  EXPECT_EQ(PlaceOfFile(L"C:\\x.prn").folder, L"C:\\");
  EXPECT_EQ(PlaceOfFile(L"C:\\a\\x.prn").folder, L"C:\\a");
  EXPECT_EQ(PlaceOfFile(L"C:\\a\\x.prn").names, std::vector<std::wstring>{L"x.prn"});
}

// The administrator's own folder may be reached through links; nothing below it is.
TEST_F(FilesBelowTest, NoLinkBelowTheFolderIsFollowed) {
  std::filesystem::create_directory_symlink(Posix("secret"), Posix("admin-link"));
  ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", PlaceBelow{L"C:\\admin-link", {L"through.prn"}}));
  EXPECT_EQ(ReadWholeFile(Posix("secret/through.prn")), "print data");

  std::filesystem::create_directory_symlink(Posix("secret"), Posix("drop/folder"));
  std::filesystem::create_symlink(Posix("secret/kept.txt"), Posix("drop/file"));
  std::filesystem::create_symlink(Posix("secret/made.txt"), Posix("drop/dangling"));
  const std::function<BOOL()> refused[] = {
      [&] {
        return CreateFoldersOfPlace(Drop({L"folder", L"sub", L"x.prn"}));
      },
      [&] {
        return CopyFileToPlace(L"C:\\spool.prn", Drop({L"folder", L"x.prn"}));
      },
      [&] {
        return MoveFileToPlace(L"C:\\spool.prn", Drop({L"folder", L"x.prn"}));
      },
      [&] {
        return BOOL(OpenPlaceForWriting(Drop({L"folder", L"x.prn"}), nullptr) != INVALID_HANDLE_VALUE);
      },
      [&] { return BOOL(OpenPlaceForWriting(Drop({L"file"}), nullptr) != INVALID_HANDLE_VALUE); },
      [&] { return BOOL(OpenPlaceForWriting(Drop({L"dangling"}), nullptr) != INVALID_HANDLE_VALUE); },
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    SetLastError(0);
    EXPECT_FALSE(refused[i]()) << i;
    EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK) << i;
  }
  // A copy or a move takes the link's place; what the link names stays as it was.
  ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", Drop({L"file"})));
  ASSERT_TRUE(MoveFileToPlace(L"C:\\spool.prn", Drop({L"dangling"})));
  EXPECT_FALSE(std::filesystem::is_symlink(Posix("drop/file")));
  EXPECT_FALSE(std::filesystem::is_symlink(Posix("drop/dangling")));
  EXPECT_EQ(ReadWholeFile(Posix("secret/kept.txt")), "secret");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("secret")), {}), 2);  // and through.prn
}

// On the way to the administrator's folder a link is followed only where the folder that holds
// it is changed by administrators alone: root's or the machine's owner's, written by neither
// group nor others, and with no access-list entry that lets another account or a group write.
TEST_F(FilesBelowTest, ALinkOnTheWayIsFollowedOnlyWhereAdministratorsAloneChangeItsFolder) {
  SKIP_UNLESS_ROOT();
  struct Case {
    const char* holder;
    mode_t mode;
    uid_t owner;
    const char* accessList;
    bool followed;
  };
  const Case cases[] = {
      {"root-only", 0755, 0, nullptr, true},
      {"group-writable", 0775, 0, nullptr, false},
      {"sticky", 01777, 0, nullptr, false},
      {"another account's", 0755, 65534, nullptr, false},
      {"listed writer", 0755, 0, "u::rwx,u:65534:rwx,g::r-x,m::r-x,o::r-x", false},
      {"listed group", 0755, 0, "u::rwx,g::r-x,g:65534:rwx,m::r-x,o::r-x", false},
      {"listed reader", 0755, 0, "u::rwx,u:65534:r-x,g::r-x,m::r-x,o::r-x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    const std::string holder = Posix(c.holder);
    std::filesystem::create_directory(holder);
    ASSERT_EQ(chmod(holder.c_str(), c.mode), 0);
    ASSERT_EQ(chown(holder.c_str(), c.owner, 0), 0);
    if (c.accessList != nullptr) {
      const acl_t list = acl_from_text(c.accessList);
      ASSERT_NE(list, nullptr);
      const bool set = acl_set_file(holder.c_str(), ACL_TYPE_ACCESS, list) == 0;
      acl_free(list);
      if (!set) GTEST_SKIP() << "NOT RUN: the machine's temporary folder keeps no access lists";
    }
    std::filesystem::create_directory_symlink(Posix("secret"), holder + "/link");
    const std::wstring admin = L"C:\\" + Utf8ToWide(c.holder) + L"\\link\\out";
    SetLastError(0);
    EXPECT_EQ(CreateFoldersOfPlace(PlaceBelow{admin, {L"x.prn"}}), c.followed ? 1 : 0);
    EXPECT_EQ(CopyFileToPlace(L"C:\\spool.prn", PlaceBelow{admin, {L"x.prn"}}), c.followed ? 1 : 0);
    if (!c.followed) {
      EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK);
    }
    EXPECT_EQ(std::filesystem::exists(Posix("secret/out/x.prn")), c.followed);
    std::filesystem::remove_all(Posix("secret/out"));
  }
  // Links that lead to links, and "..", are followed by the same rule at each step.
  std::filesystem::create_directory_symlink("root-only/link/../secret", Posix("chain"));
  EXPECT_TRUE(CopyFileToPlace(L"C:\\spool.prn", PlaceBelow{L"C:\\chain", {L"chained.prn"}}));
  EXPECT_EQ(ReadWholeFile(Posix("secret/chained.prn")), "print data");
  std::filesystem::create_directory_symlink("sticky/link", Posix("through-sticky"));
  EXPECT_FALSE(CopyFileToPlace(L"C:\\spool.prn", PlaceBelow{L"C:\\through-sticky", {L"x.prn"}}));
  EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK);
}

// A file of several names is neither appended to nor read: it may be any file of the machine,
// linked in by an account that may not write or read it.
TEST_F(FilesBelowTest, AFileOfSeveralNamesIsRefused) {
  Put("drop/own.txt", "own");
  ASSERT_EQ(link(Posix("secret/kept.txt").c_str(), Posix("drop/alias.txt").c_str()), 0);
  SetLastError(0);
  EXPECT_EQ(OpenPlaceForWriting(Drop({L"alias.txt"}), nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SetLastError(0);
  EXPECT_EQ(OpenPlaceForReading(Drop({L"alias.txt"})), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadWholeFile(Posix("secret/kept.txt")), "secret");

  const HANDLE own = OpenPlaceForReading(Drop({L"own.txt"}));
  ASSERT_NE(own, INVALID_HANDLE_VALUE);
  char bytes[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(own, bytes, sizeof bytes, &read, nullptr));
  EXPECT_EQ(std::string(bytes, read), "own");
  CloseHandle(own);
}

// A copy clears the replacement files that a killed writer of its target left, but in a shared
// folder a file of another account that is named like one (a job names the target) is that
// account's, and stays; names that such files take do not keep the target from being written.
TEST_F(FilesBelowTest, ACopyRemovesOnlyItsOwnLeftReplacementFiles) {
  SKIP_UNLESS_ROOT();
  ThrowawayAccount account("pw-Below-1");
  ASSERT_EQ(chmod(Posix("drop").c_str(), 01777), 0);
  Put("drop/notes", "the last job's");  // a copy over it needs a name of its own first
  const timespec longAgo[2] = {{0, UTIME_OMIT}, {1000, 0}};
  const auto leave = [&](const std::string& name, uid_t owner) {
    const std::string path = Posix("drop/" + name);
    Put("drop/" + name, "left");
    ASSERT_EQ(chown(path.c_str(), owner, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);
  };
  for (const char* name : {".notes.part00", ".notes.part01", ".notes.part02", ".notes.part03", ".notes.part04",
                           ".notes.part05", ".notes.part06"})
    leave(name, account.Uid());
  leave(".notes.part07", geteuid());
  ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", Drop({L"notes"})));
  EXPECT_EQ(ReadWholeFile(Posix("drop/notes")), "print data");
  EXPECT_FALSE(std::filesystem::exists(Posix("drop/.notes.part07")));

  leave(".notes.part07", account.Uid());
  Put("spool.prn", "the next job");
  ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", Drop({L"notes"})));
  EXPECT_EQ(ReadWholeFile(Posix("drop/notes")), "the next job");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("drop")), {}), 9) << "the account's 8 and notes";
}

// Below the administrator's folder, a folder or file that another account owns is used only
// where administrators alone may change the folder that holds it; elsewhere the account could
// read what the service puts into it. The refusal names the entry and its owner.
TEST_F(FilesBelowTest, AnotherAccountsEntryIsUsedOnlyWhereAdministratorsAloneChangeItsFolder) {
  SKIP_UNLESS_ROOT();
  ThrowawayAccount account("pw-Below-2");
  struct Case {
    const char* holder;
    mode_t mode;
    const char* accessList;
    bool used;
  };
  const std::string writer = "u:" + std::to_string(account.Uid()) + ":rwx";
  const Case cases[] = {
      {"group-writable", 02770, nullptr, false},
      {"sticky", 01777, nullptr, false},
      {"listed writer", 0755, "u::rwx,LISTED,g::r-x,m::rwx,o::r-x", false},
      {"administrators only", 0755, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    const std::string holder = Posix(c.holder);
    std::filesystem::create_directory(holder);
    ASSERT_EQ(chmod(holder.c_str(), c.mode), 0);
    if (c.accessList != nullptr) {
      std::string text = c.accessList;
      text.replace(text.find("LISTED"), 6, writer);
      const acl_t list = acl_from_text(text.c_str());
      ASSERT_NE(list, nullptr);
      const bool set = acl_set_file(holder.c_str(), ACL_TYPE_ACCESS, list) == 0;
      acl_free(list);
      if (!set) continue;  // the machine's temporary folder keeps no access lists
    }
    for (const char* name : {"/folder", "/file", "/not-a-folder"}) {
      const std::string path = holder + name;
      if (std::string(name) == "/folder") {
        std::filesystem::create_directory(path);
      } else {
        Put(std::string(c.holder) + name, "the account's");
      }
      ASSERT_EQ(chown(path.c_str(), account.Uid(), account.Gid()), 0);
    }
    const std::wstring folder = L"C:\\" + Utf8ToWide(c.holder);
    const auto place = [&](std::vector<std::wstring> names) { return PlaceBelow{folder, std::move(names)}; };
    // Closed only when opened, so that the last error stays the opening's.
    const auto opened = [](HANDLE file) { return file != INVALID_HANDLE_VALUE && CloseHandle(file) != 0; };
    struct Use {
      const wchar_t* entry;
      std::function<bool()> use;
    };
    const Use uses[] = {
        {L"folder",
         [&] {
           return CreateFoldersOfPlace(place({L"folder", L"sub", L"x.prn"})) != 0;
         }},
        {L"folder",
         [&] {
           return CopyFileToPlace(L"C:\\spool.prn", place({L"folder", L"x.prn"})) != 0;
         }},
        {L"file", [&] { return opened(OpenPlaceForWriting(place({L"file"}), nullptr)); }},
        {L"file", [&] { return opened(OpenPlaceForReading(place({L"file"}))); }},
    };
    for (const Use& use : uses) {
      SetLastError(0);
      EXPECT_EQ(use.use(), c.used) << WideToUtf8(use.entry);
      if (c.used) continue;
      EXPECT_EQ(GetLastError(), ERROR_UNTRUSTED_MOUNT_POINT);
      EXPECT_EQ(LastRefusedEntry().path, folder + L"\\" + use.entry);
      EXPECT_EQ(LastRefusedEntry().owner, account.WideName());
    }
    // A file where a folder is to be made is named with its owner too, rather than as no folder.
    SetLastError(0);
    EXPECT_FALSE(CreateFoldersOfPlace(place({L"not-a-folder", L"x.prn"})));
    EXPECT_EQ(GetLastError(), c.used ? ERROR_DIRECTORY : ERROR_UNTRUSTED_MOUNT_POINT);
    // What the service makes there itself is its own to use again.
    EXPECT_TRUE(CreateFoldersOfPlace(place({L"made", L"x.prn"})));
    EXPECT_TRUE(CopyFileToPlace(L"C:\\spool.prn", place({L"made", L"x.prn"})));
    EXPECT_TRUE(opened(OpenPlaceForWriting(place({L"made", L"x.prn"}), nullptr)));
  }
}

TEST_F(FilesBelowTest, OnlyPlainFoldersAndRegularFilesAreUsed) {
  Put("drop/file", "a file where a folder should be");
  ASSERT_EQ(mkfifo(Posix("drop/pipe").c_str(), 0666), 0);
  std::filesystem::create_directory(Posix("drop/folder"));
  struct Case {
    PlaceBelow place;
    DWORD error;
  };
  const Case cases[] = {
      {Drop({L"file", L"x.prn"}), ERROR_DIRECTORY},
      {Drop({L"pipe"}), ERROR_ACCESS_DENIED},
      {Drop({L"folder"}), ERROR_ACCESS_DENIED},
      {Drop({L"..", L"x.prn"}), ERROR_INVALID_NAME},
      {Drop({L"a\\b"}), ERROR_INVALID_NAME},
      {Drop({L"a/b"}), ERROR_INVALID_NAME},
      {Drop({L"line\nbreak"}), ERROR_INVALID_NAME},
      {Drop({}), ERROR_INVALID_NAME},
      {Drop({L""}), ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(OpenPlaceForWriting(c.place, nullptr), INVALID_HANDLE_VALUE) << WideToUtf8(c.place.Path());
    EXPECT_EQ(GetLastError(), c.error) << WideToUtf8(c.place.Path());
  }
}

// A delivered file reads as any new file of its folder: the umask, or the folder's default
// access list, decide; the source's private mode never does.
TEST_F(FilesBelowTest, DeliveredFilesGetTheFolderPermissionsOfANewFile) {
  const mode_t previous = umask(027);
  std::filesystem::create_directory(Posix("drop/listed"));
  const acl_t defaults = acl_from_text("u::rw-,g::r--,o::---,u:65534:r--,m::r--");
  ASSERT_NE(defaults, nullptr);
  const bool listed = acl_set_file(Posix("drop/listed").c_str(), ACL_TYPE_DEFAULT, defaults) == 0;
  acl_free(defaults);
  for (const std::string folder : {"drop", "drop/listed"}) {
    if (folder == "drop/listed" && !listed) continue;  // the file system keeps no access lists
    SCOPED_TRACE(folder);
    const std::wstring name = folder == "drop" ? L"" : L"listed";
    const auto place = [&](const wchar_t* file) { return name.empty() ? Drop({file}) : Drop({name, file}); };
    const std::string expected = NewFilePermissions(folder);
    Put("spool.prn", "print data");
    chmod(Posix("spool.prn").c_str(), 0600);
    ASSERT_TRUE(CopyFileToPlace(L"C:\\spool.prn", place(L"copied")));
    ASSERT_TRUE(MoveFileToPlace(L"C:\\spool.prn", place(L"moved")));
    CloseHandle(OpenPlaceForWriting(place(L"appended"), nullptr));
    for (const char* file : {"copied", "moved", "appended"}) {
      EXPECT_EQ(Permissions(Posix(folder + "/" + file)), expected) << file;
    }
  }
  umask(previous);
}

}  // namespace
