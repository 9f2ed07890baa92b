/*
 * Tests the path helpers: SanitisePath and FileNameOfPath as plain text functions, and
 * CreateFoldersForFile and AppendFile against real folders. PathFilesTest maps drive C to a folder
 * c inside the TempMachine and points the LogFile setting at C:\log.txt, so a path such as C:\a\b
 * resolves to c/a/b under the machine's root and any logging lands in c/log.txt. The tests that
 * check the log is empty show that these failures reach the caller as exceptions and write no log
 * line. PlaceOfFile turns each Windows path into the form that both file helpers take.
 */
#include "base/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/exception.h"
#include "base/registry.h"
#include "platform/files/path_map.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

TEST(PathTest, SanitisePath) {
  // Wildcards and colons are dropped, except a colon as the second character, and slashes become
  // backslashes, while < > | and quotes are kept. Traced for :C:x, the colons at the first and
  // third characters both go, leaving Cx.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:/out/a*b?:c.txt", L"C:\\out\\abc.txt"},
      {L"C:\\a<b>|\"c", L"C:\\a<b>|\"c"},
      {L":C:x", L"Cx"},
      {L"\\\\server/share\\?DN?", L"\\\\server\\share\\DN"},
      {L"", L""},
  };
  for (const auto& [path, sanitised] : cases) EXPECT_EQ(SanitisePath(path), sanitised) << path;
}

TEST(PathTest, FileNameOfPath) {
  // Only the text after the last backslash is kept; a forward slash does not split here, and a
  // null pointer gives an empty name.
  EXPECT_EQ(FileNameOfPath(L"..\\common\\registry.cpp"), L"registry.cpp");
  EXPECT_EQ(FileNameOfPath(L"a/b.cpp"), L"a/b.cpp");
  EXPECT_EQ(FileNameOfPath(nullptr), L"");
}

class PathFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drive C is this machine's folder c, so a path C:\x lands at machine.Path("c/x").
    ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Path("c")));
    std::filesystem::create_directory(machine.Path("c"));
    SetRegistryString(L"LogFile", L"C:\\log.txt");
  }
  std::string Contents(const std::string& name) const { return ReadWholeFile(machine.Path(name)); }
  bool IsFolder(const std::string& name) const { return std::filesystem::is_directory(machine.Path(name)); }

  TempMachine machine;
};

TEST_F(PathFilesTest, CreatesTheFoldersOfAFilePath) {
  // Only the folders are made, never the file itself; calling it again on folders that already
  // exist must not throw.
  CreateFoldersForFile(platform::PlaceOfFile(L"C:\\a\\b\\file.txt"));
  EXPECT_TRUE(IsFolder("c/a/b"));
  EXPECT_FALSE(std::filesystem::exists(machine.Path("c/a/b/file.txt")));
  CreateFoldersForFile(platform::PlaceOfFile(L"C:\\a\\b\\file.txt"));  // existing folders are no problem
  // A path rooted without a drive letter resolves on drive C.
  CreateFoldersForFile(platform::PlaceOfFile(L"\\rooted\\file.txt"));
  EXPECT_TRUE(IsFolder("c/rooted"));
  // A file directly in the drive root needs no folder, and still no file is made.
  CreateFoldersForFile(platform::PlaceOfFile(L"C:\\a.txt"));
  EXPECT_FALSE(std::filesystem::exists(machine.Path("c/a.txt")));
  EXPECT_EQ(Contents("c/log.txt"), "");
  // A relative path, a drive-relative path and an empty path are all refused with the same format
  // message.
  for (const wchar_t* path : {L"out\\a.txt", L"C:file.txt", L""}) {
    try {
      CreateFoldersForFile(platform::PlaceOfFile(path));
      ADD_FAILURE() << "no exception for " << path;
    } catch (const Exception& error) {
      EXPECT_EQ(error.GetMessage(), L"Incorrect path format in Write File action (path.cpp-65)");
    }
  }
}

// A folder that cannot be made fails with the system's reason, named once for the file: the
// folders below it cannot be made either.
TEST_F(PathFilesTest, AFolderThatCannotBeMadeFailsWithTheReason) {
  // A plain file named blocker stands where a folder is needed, so making blocker\sub fails.
  std::ofstream(machine.Path("c/blocker")) << "a file where a folder should be";
  struct Case {
    const wchar_t* path;
    const wchar_t* reason;
  };
  // Below server and share only "dir" is created, which no network path allows here.
  const Case cases[] = {
      {L"\\\\server\\share\\dir\\file.txt", L"The network path was not found."},
      {L"C:\\blocker\\sub\\deeper\\file.txt", L"The system cannot find the path specified."},
  };
  for (const Case& c : cases) {
    try {
      CreateFoldersForFile(platform::PlaceOfFile(c.path));
      ADD_FAILURE() << "no exception for " << c.path;
    } catch (const Exception& error) {
      // The reason is the system's text for the first folder that failed; the deeper folders are
      // not tried separately, so the reason appears once.
      EXPECT_EQ(error.GetMessage(), std::wstring(L"WriteFile action: The folder for the file ") + c.path +
                                        L" could not be made: " + c.reason + L" (path.cpp-56)");
    }
  }
  EXPECT_EQ(Contents("c/log.txt"), "");
}

TEST_F(PathFilesTest, AppendsAWholeFile) {
  std::string source(5000, 'x');
  // 5000 bytes cycling through a to z, so a copy that dropped or reordered a chunk would not
  // compare equal.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('a' + i % 26);
  std::ofstream(machine.Path("c/source"), std::ios::binary) << source;
  AppendFile(L"C:\\source", platform::PlaceOfFile(L"C:\\destination"));  // a missing destination is created
  EXPECT_EQ(Contents("c/destination"), source);
  AppendFile(L"C:\\source", platform::PlaceOfFile(L"C:\\destination"));
  EXPECT_EQ(Contents("c/destination"), source + source);
  std::ofstream(machine.Path("c/empty"));
  // An empty source appends nothing: the size stays at 2 x 5000 = 10000.
  AppendFile(L"C:\\empty", platform::PlaceOfFile(L"C:\\destination"));
  EXPECT_EQ(Contents("c/destination").size(), 10000u);
}

TEST_F(PathFilesTest, AppendFileReportsEachFailure) {
  struct Case {
    const wchar_t* source;
    const wchar_t* destination;
    unsigned line;
  };
  std::ofstream(machine.Path("c/source")) << "data";
  std::filesystem::create_directory(machine.Path("c/folder"));
  // Drive P maps to /proc/self, so P:\mem is a file that opens but cannot be read from its start.
  ASSERT_TRUE(platform::SetDriveFolder(L'P', "/proc/self"));
  // Each case names the throw site expected in its message: a missing source has one site, a
  // destination that is a folder or lies in a missing folder shares another, and the failed read
  // has a third.
  const Case cases[] = {
      {L"C:\\missing", L"C:\\destination", 97},
      {L"C:\\source", L"C:\\folder", 104},
      {L"C:\\source", L"C:\\nofolder\\destination", 104},
      // Opens, but the first read fails: the copy must not pass for complete.
      {L"P:\\mem", L"C:\\destination", 117},
  };
  for (const auto& c : cases) {
    try {
      AppendFile(c.source, platform::PlaceOfFile(c.destination));
      ADD_FAILURE() << "no exception for " << c.source;
    } catch (const Win32Exception& error) {
      EXPECT_NE(error.GetMessage().find(L"(path.cpp - " + std::to_wstring(c.line) + L")"), std::wstring::npos)
          << error.GetMessage();
    }
  }
}

}  // namespace
