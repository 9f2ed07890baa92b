/*
 * Checks how Windows paths map to POSIX paths inside a temp machine. Drive letters map to folders
 * set with SetDriveFolder, Z: stands for the whole tree, and ".." never climbs above a drive's
 * folder or the root. Relative paths stay relative, and each unmappable form sets its own error.
 * Pipe names become socket paths under the machine's "pipe" folder. Drive settings live in the
 * shared store: they are seen across processes, held per thread by DriveFoldersHold, and left
 * intact by a rolled-back transaction.
 */
#include "platform/files/path_map.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/files/drive_folders.h"
#include "platform/last_error.h"
#include "platform/store.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace platform;

namespace {

class PathMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // C is set without a trailing slash and d in lower case with one, so both the letter's case
    // and the folder's form are exercised.
    ASSERT_TRUE(SetDriveFolder(L'C', machine.Path("c")));
    ASSERT_TRUE(SetDriveFolder(L'd', machine.Path("d") + "/"));
  }
  TempMachine machine;
};

// One mapping case: the Windows path, and the expected result either under the machine root or as
// a literal path.
struct Mapped {
  const wchar_t* windowsPath;
  const char* relativeToRoot;  // null: a path relative to the current folder, given in expected
  const char* expected;
};

TEST_F(PathMapTest, MapsDrivesRootedAndRelativePaths) {
  // Slashes of either kind and repeated separators collapse, and a trailing one is dropped. A path
  // starting with a separator takes drive C, and "C:file.txt" lands in C's folder. The "\\\\?\\"
  // prefix is stripped. Z:'s ".." stops at "/".
  const Mapped cases[] = {
      {L"C:\\a\\b.txt", "c/a/b.txt", nullptr},
      {L"c:/a/b.txt", "c/a/b.txt", nullptr},
      {L"C:\\a//b\\", "c/a/b", nullptr},
      {L"\\a\\b", "c/a/b", nullptr},
      {L"C:\\", "c", nullptr},
      {L"C:file.txt", "c/file.txt", nullptr},
      {L"C:\\a\\.\\b\\..\\c", "c/a/c", nullptr},
      {L"C:\\a\\..\\..\\..\\etc\\passwd", "c/etc/passwd", nullptr},  // never above the drive's folder
      {L"D:\\x", "d/x", nullptr},
      {L"Z:\\etc\\..\\..\\x", nullptr, "/x"},  // the whole tree, never above its root
      {L"\\\\?\\C:\\long", "c/long", nullptr},
      {L"rel\\a.txt", nullptr, "rel/a.txt"},
      {L"..\\up", nullptr, "../up"},
  };
  for (const auto& c : cases) {
    std::string posix;
    ASSERT_TRUE(MapPath(c.windowsPath, posix)) << c.windowsPath;
    // When relativeToRoot is null, expected is compared as written.
    EXPECT_EQ(posix, c.relativeToRoot ? machine.Path(c.relativeToRoot) : std::string(c.expected)) << c.windowsPath;
  }
}

// A path handed to a program keeps its "." and ".." names, so the program sees where it leads.
TEST_F(PathMapTest, PathAsWrittenKeepsItsDots) {
  // Unlike MapPath, "." and ".." survive here even past the drive's folder, but repeated and
  // trailing separators are still collapsed.
  const Mapped cases[] = {
      {L"C:\\a\\.\\b\\..\\c", "c/a/./b/../c", nullptr},
      {L"c:/a/../../x", "c/a/../../x", nullptr},
      {L"Z:\\etc\\..\\..\\x", nullptr, "/etc/../../x"},
      {L"C:\\a//b\\", "c/a/b", nullptr},
  };
  for (const auto& c : cases) {
    std::string posix;
    ASSERT_TRUE(MapPathAsWritten(c.windowsPath, posix)) << c.windowsPath;
    EXPECT_EQ(posix, c.relativeToRoot ? machine.Path(c.relativeToRoot) : std::string(c.expected)) << c.windowsPath;
  }
}

TEST_F(PathMapTest, RefusesWhatTheMachineCannotMap) {
  // E has no folder, and an empty path also gives ERROR_PATH_NOT_FOUND. A UNC path in any spelling
  // gives ERROR_BAD_NETPATH, and a device path gives ERROR_FILE_NOT_FOUND. A ':', '*' or '|'
  // inside a name gives ERROR_INVALID_NAME.
  const std::pair<const wchar_t*, DWORD> cases[] = {
      {L"E:\\x", ERROR_PATH_NOT_FOUND},
      {L"", ERROR_PATH_NOT_FOUND},
      {L"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {L"//server/share/x", ERROR_BAD_NETPATH},
      {L"\\\\?\\UNC\\server\\share", ERROR_BAD_NETPATH},
      {L"\\\\.\\COM1", ERROR_FILE_NOT_FOUND},
      {L"C:\\a\\b:c", ERROR_INVALID_NAME},
      {L"C:\\a*", ERROR_INVALID_NAME},
      {L"C:\\a|b", ERROR_INVALID_NAME},
  };
  for (const auto& [path, code] : cases) {
    std::string posix;
    // The error is cleared first, so each expected code must come from this call.
    SetLastError(0);
    EXPECT_FALSE(MapPath(path, posix)) << path;
    EXPECT_EQ(GetLastError(), code) << path;
  }
}

TEST_F(PathMapTest, WindowsFormOfMachinePaths) {
  EXPECT_EQ(ToWindowsPath(machine.Path("c/a/b")), L"C:\\a\\b");
  EXPECT_EQ(ToWindowsPath(machine.Path("c")), L"C:\\");
  EXPECT_EQ(ToWindowsPath(machine.Path("d/x")), L"D:\\x");
  // Outside every other drive's folder (a sibling of C's among them): the whole-tree drive.
  EXPECT_EQ(ToWindowsPath(machine.Path("cc/x")).rfind(L"Z:\\", 0), 0u);
  EXPECT_EQ(ToWindowsPath("/elsewhere/x"), L"Z:\\elsewhere\\x");
  std::string posix;
  // The Z: form of a path outside every drive folder maps back to the same POSIX path.
  ASSERT_TRUE(MapPath(ToWindowsPath(machine.Path("cc/x")), posix));
  EXPECT_EQ(posix, machine.Path("cc/x"));
  // A relative path only has its separators turned.
  EXPECT_EQ(ToWindowsPath("a/b"), L"a\\b");
}

TEST_F(PathMapTest, RemovedMappingFallsBackToTheDefault) {
  // An empty folder removes a mapping. C then falls back to "/", so C:\tmp\x maps to /tmp/x and
  // back, while D has no default and fails.
  ASSERT_TRUE(SetDriveFolder(L'C', ""));
  ASSERT_TRUE(SetDriveFolder(L'D', ""));
  std::string posix;
  ASSERT_TRUE(MapPath(L"C:\\tmp\\x", posix));
  EXPECT_EQ(posix, "/tmp/x");
  EXPECT_EQ(ToWindowsPath("/tmp/x"), L"C:\\tmp\\x");
  EXPECT_FALSE(MapPath(L"D:\\x", posix));
  // '1' is no drive letter, and a relative folder is refused.
  EXPECT_FALSE(SetDriveFolder(L'1', "/x"));
  EXPECT_FALSE(SetDriveFolder(L'E', "relative"));
}

TEST(PathMapMachineTest, SeesADriveSetByAnotherProcess) {
  TempMachine machine;
  std::string posix;
  // The child sets the folder before this process opens the store.
  const pid_t child = ForkChild([&] { return SetDriveFolder(L'C', machine.Path("other")) ? 0 : 1; });
  ASSERT_EQ(WaitChild(child), 0);
  // The child wrote the store before this process read it, so the mapping comes from the shared
  // store.
  ASSERT_TRUE(MapPath(L"C:\\x", posix));
  EXPECT_EQ(posix, machine.Path("other/x"));
  // A change made after this process has already mapped must be seen as well, so the table is not
  // kept for good.
  const pid_t second = ForkChild([&] { return SetDriveFolder(L'C', machine.Path("again")) ? 0 : 1; });
  ASSERT_EQ(WaitChild(second), 0);
  ASSERT_TRUE(MapPath(L"C:\\x", posix));
  EXPECT_EQ(posix, machine.Path("again/x"));
}

// A hold keeps the table its thread maps by, whoever changes the store meanwhile, until the
// outermost hold ends; other threads see the store's at once.
TEST(PathMapMachineTest, AHeldTableMapsTheThreadsPathsUntilTheOutermostHoldEnds) {
  TempMachine machine;
  ASSERT_TRUE(SetDriveFolder(L'C', machine.Path("before")));
  const auto mapped = [] {
    std::string posix;
    return MapPath(L"C:\\x", posix) ? posix : "unmapped";
  };
  {
    const DriveFoldersHold outer;
    const pid_t child = ForkChild([&] { return SetDriveFolder(L'C', machine.Path("after")) ? 0 : 1; });
    ASSERT_EQ(WaitChild(child), 0);
    EXPECT_EQ(mapped(), machine.Path("before/x"));
    {
      const DriveFoldersHold inner;
      EXPECT_EQ(mapped(), machine.Path("before/x")) << "an inner hold keeps the outer one's table";
    }
    EXPECT_EQ(mapped(), machine.Path("before/x"));
    std::string elsewhere;
    // The hold applies to this thread only: a new thread already sees the child's change.
    std::thread([&] { elsewhere = mapped(); }).join();
    EXPECT_EQ(elsewhere, machine.Path("after/x")) << "another thread";
  }
  // The outer hold has ended, so this thread now sees the store's current table.
  EXPECT_EQ(mapped(), machine.Path("after/x"));
}

TEST(PipePathTest, EncodesEachPartAsOneSafeComponent) {
  TempMachine machine;
  // Names compare without case and are lowercased. A leading "." becomes %2E, so "." and ".."
  // cannot climb. A '/' inside a name is encoded, an empty component becomes "%", and a space, '%'
  // and é are percent-encoded, é by its UTF-8 bytes.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"\\\\.\\pipe\\velloranpipe", "pipe/velloranpipe"},
      {L"\\\\.\\pipe\\com.velloran.port\\3", "pipe/com.velloran.port/3"},
      {L"//./PIPE/Com.Velloran.Port\\3", "pipe/com.velloran.port/3"},  // names compare without case
      {L"\\\\.\\pipe\\..\\..\\etc", "pipe/%2E./%2E./etc"},
      {L"\\\\.\\pipe\\.", "pipe/%2E"},
      {L"\\\\.\\pipe\\a/b", "pipe/a%2Fb"},
      {L"\\\\.\\pipe\\a\\\\b\\", "pipe/a/%/b/%"},
      {L"\\\\.\\pipe\\x y%\u00e9", "pipe/x%20y%25%C3%A9"},
  };
  for (const auto& [pipe, relative] : cases) {
    EXPECT_TRUE(IsPipePath(pipe)) << pipe;
    std::string socket, mapped;
    ASSERT_TRUE(PipeSocketPath(pipe, socket)) << pipe;
    EXPECT_EQ(socket, machine.Path(relative)) << pipe;
    // MapPath on a pipe name gives the same socket path as PipeSocketPath.
    ASSERT_TRUE(MapPath(pipe, mapped));
    EXPECT_EQ(mapped, socket);
  }
  // "pipex" and a pipe folder on a drive are not pipe paths, and a pipe with no name fails with
  // ERROR_INVALID_NAME.
  EXPECT_FALSE(IsPipePath(L"\\\\.\\pipex\\a"));
  EXPECT_FALSE(IsPipePath(L"C:\\pipe\\a"));
  std::string socket;
  EXPECT_FALSE(PipeSocketPath(L"\\\\.\\pipe\\", socket));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(PipePathTest, HashesNamesTooLongForASocket) {
  TempMachine machine;
  // Prefix plus 120 digits is too long for a Unix socket address. Such a name becomes a hashed
  // name under "pipe/#" of at most 107 bytes, which leaves room for the NUL in a 108-byte
  // sun_path. The hash is stable for one name and differs for another.
  const std::wstring longName = L"\\\\.\\pipe\\com.velloran.stdout." + std::wstring(120, L'7');
  std::string first, again, other;
  ASSERT_TRUE(PipeSocketPath(longName, first));
  ASSERT_TRUE(PipeSocketPath(longName, again));
  ASSERT_TRUE(PipeSocketPath(longName + L"8", other));
  EXPECT_LE(first.size(), 107u);
  EXPECT_EQ(first.rfind(machine.Path("pipe/#"), 0), 0u);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

}  // namespace

namespace {

TEST(DriveTableTest, SurvivesARolledBackTransactionThatFirstMadeIt) {
  TempMachine machine;
  const auto store = Store::ForMachine();
  ASSERT_TRUE(store);
  EXPECT_THROW(store->Write([&](sqlite3*) {
    // SetDriveFolder runs inside a store transaction that the throw rolls back, possibly the one
    // that first made the drive table.
    ASSERT_TRUE(SetDriveFolder(L'C', machine.Path("undone")));
    throw 1;
  }),
               int);
  std::string posix;
  ASSERT_TRUE(MapPath(L"C:\\x", posix));
  // The setting was rolled back, so C falls back to its default and C:\x maps to /x. A later
  // SetDriveFolder must still work.
  EXPECT_EQ(posix, "/x");
  ASSERT_TRUE(SetDriveFolder(L'C', machine.Path("kept")));
  ASSERT_TRUE(MapPath(L"C:\\x", posix));
  EXPECT_EQ(posix, machine.Path("kept/x"));
}

}  // namespace
