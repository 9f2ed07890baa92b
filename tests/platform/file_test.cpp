/*
 * Checks that the Windows-style file calls, run against real POSIX files, give the results and
 * last-error codes a Windows program expects. Each test maps drive C to a fresh temporary folder,
 * then drives CreateFileW, ReadFile, WriteFile, pointer moves, times, moves, copies, folders and
 * temporary names through Windows paths. It inspects the outcome directly on the POSIX side.
 * ReplaceFileContents is also checked for keeping permissions and for clearing leftover
 * replacement files.
 */
#include "platform/files/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "platform/files/file_system.h"
#include "platform/files/path_map.h"
#include "platform/kernel/security.h"
#include "platform/last_error.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

using namespace platform;

namespace {

// Drive C is a folder of the test's machine, so "C:\name" is a file the test owns.
class FileTest : public ::testing::Test {
 protected:
  // ASSERT in SetUp stops the test before any Windows path is used when drive C cannot be mapped,
  // since every "C:\" path below depends on this mapping.
  void SetUp() override { ASSERT_TRUE(SetDriveFolder(L'C', machine.Root())); }

  std::string Posix(const std::string& name) const { return machine.Path(name); }
  // Builds the Windows path of a file in the mapped root, e.g. L"f" becomes L"C:\f".
  static std::wstring Win(const std::wstring& name) { return L"C:\\" + name; }

  void Put(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so the content is
    // on disk before the next call opens it.
    std::ofstream(Posix(name), std::ios::binary) << content;
  }
  std::string Contents(const std::string& name) const { return ReadWholeFile(Posix(name)); }
  static std::string ReadAll(HANDLE file) {
    std::string text;
    char buffer[4];
    // The four-byte buffer makes ReadFile be called several times. For "hello world" the reads
    // return 4, 4, 3 and then 0 bytes, and the zero-byte read at the end of the file ends the
    // loop.
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
  }
  static bool Write(HANDLE file, const std::string& text) {
    DWORD written = 0;
    // Counts as success only when every byte was written, so a short write also fails.
    return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  }

  // Google Test builds a new fixture for each test, so every test starts with its own machine and
  // an empty drive C.
  TempMachine machine;
};

TEST_F(FileTest, DispositionsGiveTheWindowsResults) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD lastError;
    const char* contentAfter;  // null: no file afterwards
  };
  // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file yet still set ERROR_ALREADY_EXISTS.
  // Only CREATE_ALWAYS and TRUNCATE_EXISTING empty the old content.
  const Case cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, 0, ""},
  };
  for (const auto& c : cases) {
    const std::string trace = "disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing");
    // Removing the file first makes each case start from its own "exists" flag and not from what
    // the previous case left.
    std::remove(Posix("f").c_str());
    if (c.exists) Put("f", "old");
    // A nonzero sentinel shows that a successful call sets the last error to 0 itself and does not
    // just leave it untouched.
    SetLastError(12345);
    const HANDLE file = CreateFileW(Win(L"f"), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, c.disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << trace;
    EXPECT_EQ(GetLastError(), c.lastError) << trace;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (c.contentAfter) {
      EXPECT_EQ(Contents("f"), c.contentAfter) << trace;
    } else {
      // For a case that must leave no file, a failed attribute lookup proves the failed open
      // created nothing.
      EXPECT_EQ(GetFileAttributesW(Win(L"f")), INVALID_FILE_ATTRIBUTES) << trace;
    }
  }
}

// Attributes that keep other accounts out make a new file its owner's alone; an existing file
// keeps its mode.
TEST_F(FileTest, ANewFileTakesItsModeFromTheSecurityAttributes) {
  SECURITY_DESCRIPTOR administratorsOnly{};
  // The descriptor is parsed from SDDL text; the test only needs it to deny other accounts.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;GA;;;BA)", SDDL_REVISION_1,
                                                                   &administratorsOnly));
  SECURITY_ATTRIBUTES closed{};
  closed.lpSecurityDescriptor = &administratorsOnly;
  const mode_t umaskWas = umask(022);
  const auto modeOf = [&](const std::string& name) {
    struct stat info {};
    EXPECT_EQ(stat(Posix(name).c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  for (const DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
    const std::string name = "made" + std::to_string(disposition);
    CloseHandle(CreateFileW(Win(Utf8ToWide(name)), GENERIC_WRITE, 0, &closed, disposition, 0, nullptr));
    // Every creating disposition honours the closed descriptor and gives 0600, whatever the umask
    // allows.
    EXPECT_EQ(modeOf(name), 0600u) << disposition;
  }
  CloseHandle(CreateFileW(Win(L"open"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  EXPECT_EQ(modeOf("open"), 0644u);
  // Opening an existing file with the closed descriptor must not change its mode, so it stays
  // 0644.
  CloseHandle(CreateFileW(Win(L"open"), GENERIC_WRITE, 0, &closed, OPEN_ALWAYS, 0, nullptr));
  EXPECT_EQ(modeOf("open"), 0644u);
  umask(umaskWas);
}

TEST_F(FileTest, OpenFailuresTellTheMissingPart) {
  const HANDLE inMissingFolder =
      CreateFileW(Win(L"nofolder\\f"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(inMissingFolder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryW(Win(L"dir"), nullptr));
  // Opening a folder as a file is refused with ERROR_ACCESS_DENIED, not with a not-found error.
  EXPECT_EQ(CreateFileW(Win(L"dir"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // "f" does not exist here, yet the error is ERROR_INVALID_PARAMETER. Truncating with read-only
  // access is rejected before the file is looked up.
  EXPECT_EQ(CreateFileW(Win(L"f"), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A UNC path has no mapping and fails with ERROR_BAD_NETPATH.
  EXPECT_EQ(CreateFileW(L"\\\\server\\share\\f", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
}

TEST_F(FileTest, ReadsWritesAndChecksAccess) {
  const HANDLE writer = CreateFileW(Win(L"f"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(writer, "hello world"));
  EXPECT_TRUE(FlushFileBuffers(writer));
  char byte;
  // Starting read at 7 shows that a failed ReadFile resets the count to 0.
  DWORD read = 7;
  EXPECT_FALSE(ReadFile(writer, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(read, 0u);
  CloseHandle(writer);

  const HANDLE reader = CreateFileW(Win(L"f"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(reader), "hello world");
  EXPECT_TRUE(ReadFile(reader, &byte, 1, &read, nullptr));  // the end of the file is no error
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(Write(reader, "x"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Flushing a read-only handle fails.
  EXPECT_FALSE(FlushFileBuffers(reader));
  CloseHandle(reader);
}

TEST_F(FileTest, AppendDataWritesAtTheEndWhereverThePointerIs) {
  Put("f", "abc");
  const HANDLE file = CreateFileW(Win(L"f"), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Moving the pointer to the start succeeds and returns 0, yet the append-only handle still
  // writes after "abc".
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(Write(file, "de"));
  CloseHandle(file);
  EXPECT_EQ(Contents("f"), "abcde");
}

TEST_F(FileTest, MovesThePointerAndReportsTheSize) {
  Put("f", "0123456789");
  const HANDLE file = CreateFileW(Win(L"f"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 10);

  // From the end of a 10-byte file, -3 gives position 7. The last error is ERROR_SUCCESS, which
  // tells this valid result apart from INVALID_SET_FILE_POINTER.
  EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(ReadAll(file), "789");
  // After reading "789" the pointer is at 10, and 10 - 20 = -10 is before the start, so the move
  // fails with ERROR_NEGATIVE_SEEK.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

  LARGE_INTEGER to, at;
  to.QuadPart = 2;
  ASSERT_TRUE(SetFilePointerEx(file, to, &at, FILE_BEGIN));
  EXPECT_EQ(at.QuadPart, 2);
  EXPECT_EQ(ReadAll(file), "23456789");
  to.QuadPart = -1;
  // A negative absolute position from FILE_BEGIN also fails with ERROR_NEGATIVE_SEEK.
  EXPECT_FALSE(SetFilePointerEx(file, to, nullptr, FILE_BEGIN));
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

  // A position beyond 4 GB needs the high part, which carries it both ways.
  LONG high = 1;
  // With high = 1 the target is 1 * 2^32 + 5 = 4294967301. The call returns the low part, 5, and
  // writes the high part back.
  EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  // Without a high-part pointer, the current position 4294967301 cannot be returned in 32 bits, so
  // the call fails with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(file);

  // A handle that has already been closed is reported as ERROR_INVALID_HANDLE.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, TimesAreCountedFrom1601InTenthsOfAMicrosecond) {
  Put("dated", "x");
  // 2001-09-09 01:46:40 UTC and a quarter of a second.
  const timespec times[2] = {{1000000000, 250000000}, {1000000000, 250000000}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, Posix("dated").c_str(), times, 0));
  const HANDLE file = CreateFileW(Win(L"dated"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  FILETIME lastWrite{};
  FILETIME lastAccess{};
  ASSERT_TRUE(GetFileTime(file, nullptr, &lastAccess, &lastWrite));
  CloseHandle(file);
  // Adding the 11644473600 s between 1601 and 1970 gives 12644473600 s, and 12644473600 * 10^7 +
  // 2500000 = 126444736002500000 units of 100 ns.
  EXPECT_EQ(126444736002500000, FileTimeTo100ns(lastWrite));
  EXPECT_EQ(126444736002500000, FileTimeTo100ns(lastAccess));
  EXPECT_FALSE(GetFileTime(nullptr, nullptr, nullptr, &lastWrite));

  const auto previous = SetSystemTimeHook([] { return FileTimeFrom100ns(42); });
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(42, FileTimeTo100ns(now));
  SetSystemTimeHook(previous);
  GetSystemTimeAsFileTime(&now);
  EXPECT_GT(FileTimeTo100ns(now), FileTimeTo100ns(lastWrite)) << "the real clock is past 2001";
}

TEST_F(FileTest, DeletesMovesAndCopies) {
  Put("a", "A");
  Put("b", "B");
  // MoveFileW never replaces an existing target and reports ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(MoveFileW(Win(L"a"), Win(L"b")));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(
      MoveFileExW(Win(L"a"), Win(L"b"), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(Contents("b"), "A");
  EXPECT_FALSE(MoveFileW(Win(L"a"), Win(L"c")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A target in a missing folder gives ERROR_PATH_NOT_FOUND, while a missing source gives
  // ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(MoveFileW(Win(L"b"), Win(L"nofolder\\c")));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  Put("c", "C");
  // A nonzero third argument forbids overwriting. The copy fails with ERROR_FILE_EXISTS and "c"
  // keeps "C".
  EXPECT_FALSE(CopyFileW(Win(L"b"), Win(L"c"), 1));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Contents("c"), "C");
  EXPECT_TRUE(CopyFileW(Win(L"b"), Win(L"c"), 0));
  EXPECT_EQ(Contents("c"), "A");
  EXPECT_TRUE(CopyFileW(Win(L"b"), Win(L"d"), 1));
  EXPECT_EQ(Contents("d"), "A");
  EXPECT_FALSE(CopyFileW(Win(L"missing"), Win(L"e"), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(DeleteFileW(Win(L"d")));
  EXPECT_FALSE(DeleteFileW(Win(L"d")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryW(Win(L"dir"), nullptr));
  // DeleteFileW refuses a folder with ERROR_ACCESS_DENIED; folders need RemoveDirectoryW.
  EXPECT_FALSE(DeleteFileW(Win(L"dir")));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // No copy leaves a partial or temporary file behind.
  for (const auto& entry : std::filesystem::directory_iterator(machine.Root()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(FileTest, ReplacingContentsMakesOrReplacesTheWholeFileAndKeepsItsPermissions) {
  namespace fs = std::filesystem;
  // Keeps only the permission bits, so the comparisons ignore file-type bits.
  const auto mode = [&](const std::string& name) { return fs::status(Posix(name)).permissions() & fs::perms::mask; };
  ASSERT_TRUE(ReplaceFileContents(Win(L"settings.xml"), "first"));
  EXPECT_EQ(Contents("settings.xml"), "first");
  EXPECT_EQ(mode("settings.xml"), fs::perms::owner_read | fs::perms::owner_write) << "a new file may hold secrets";

  // A mode the owner chose is kept by a later replacement, even one of 100000 bytes.
  fs::permissions(Posix("settings.xml"), fs::perms(0640));
  ASSERT_TRUE(ReplaceFileContents(Win(L"settings.xml"), std::string(100000, 'x')));
  EXPECT_EQ(Contents("settings.xml"), std::string(100000, 'x'));
  EXPECT_EQ(mode("settings.xml"), fs::perms(0640));

  EXPECT_FALSE(ReplaceFileContents(Win(L"nofolder\\settings.xml"), "lost"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Only drive C is mapped in SetUp, so a D: path has no folder and fails with
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(ReplaceFileContents(L"D:\\settings.xml", "lost"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Replacement files start with a dot, so no dot-named entry may be left after a successful or a
  // failed replacement.
  for (const auto& entry : fs::directory_iterator(machine.Root()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A save that was killed leaves its replacement file behind; the next save of the file removes
// it, but not one that a save still writes (it holds a lock on it) or that was just made.
TEST_F(FileTest, ReplacingContentsRemovesWhatKilledReplacementsLeft) {
  namespace fs = std::filesystem;
  const auto age = [&](const std::string& name, int seconds) {
    // Setting both times "seconds" in the past makes a leftover look old. An age of 0 makes it
    // look just made.
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    utimensat(AT_FDCWD, Posix(name).c_str(), times, 0);
  };
  for (const char* name :
       {".settings.xml.part00", ".settings.xml.part01", ".settings.xml.part02", ".other.xml.part00"}) {
    Put(name, "left over");
    age(name, 3600);
  }
  age(".settings.xml.part02", 0);
  const int held = open(Posix(".settings.xml.part01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_TRUE(ReplaceFileContents(Win(L"settings.xml"), "saved"));
  EXPECT_EQ(Contents("settings.xml"), "saved");
  // Only the old, unlocked leftover of this file goes. A locked one, a fresh one, and one
  // belonging to another file's name all stay.
  EXPECT_FALSE(fs::exists(Posix(".settings.xml.part00")));
  for (const char* kept : {".settings.xml.part01", ".settings.xml.part02", ".other.xml.part00"})
    EXPECT_TRUE(fs::exists(Posix(kept))) << kept;
  close(held);
}

TEST_F(FileTest, FoldersAndAttributes) {
  EXPECT_TRUE(CreateDirectoryW(Win(L"dir"), nullptr));
  EXPECT_FALSE(CreateDirectoryW(Win(L"dir"), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(Win(L"no\\dir"), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  Put("dir/f", "x");
  // A plain folder reports exactly FILE_ATTRIBUTE_DIRECTORY and no other bit.
  EXPECT_EQ(GetFileAttributesW(Win(L"dir")), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(Win(L"dir\\f")) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW(Win(L"dir\\g")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(RemoveDirectoryW(Win(L"dir")));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryW(Win(L"dir\\f")));
  // RemoveDirectoryW on a file fails with ERROR_DIRECTORY.
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_TRUE(DeleteFileW(Win(L"dir\\f")));
  EXPECT_TRUE(RemoveDirectoryW(Win(L"dir")));
  EXPECT_EQ(GetFileAttributesW(Win(L"dir")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, TemporaryFileNamesAreNewFiles) {
  ASSERT_TRUE(CreateDirectoryW(Win(L"raw"), nullptr));
  std::wstring first, second;
  // With unique 0 the call makes a new file. The prefix is cut to its first three letters, so
  // "TAVERN" gives a name starting "C:\raw\TAV".
  const unsigned a = GetTempFileNameW(Win(L"raw"), L"TAVERN", 0, first);
  // A folder path with a trailing backslash gives the same kind of name without doubling the
  // separator.
  const unsigned b = GetTempFileNameW(Win(L"raw\\"), L"TAV", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(L"C:\\raw\\TAV", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 4), L".TMP");
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
  // It will hold what someone printed: its maker's alone, whatever the umask.
  std::string posixFirst;
  // MapPath turns the Windows name back into its POSIX path, so the real mode can be read.
  ASSERT_TRUE(MapPath(first, posixFirst));
  EXPECT_EQ(std::filesystem::status(posixFirst).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::wstring formed;
  // A nonzero unique value is returned as it is and written as uppercase hex: 0x1A2B gives
  // "TAV1A2B.TMP".
  EXPECT_EQ(GetTempFileNameW(Win(L"raw"), L"TAV", 0x1A2B, formed), 0x1A2Bu);
  EXPECT_EQ(formed, L"C:\\raw\\TAV1A2B.TMP");
  EXPECT_EQ(GetFileAttributesW(formed), INVALID_FILE_ATTRIBUTES);  // only formed
  // A missing folder makes the call return 0 and set ERROR_DIRECTORY.
  EXPECT_EQ(GetTempFileNameW(Win(L"nofolder"), L"TAV", 0, formed), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

}  // namespace
