#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/path_map.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

TEST(FilesTest, FileExistsOnlyForFiles) {
  TempMachine machine;
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root()));
  std::ofstream(machine.Path("file")) << "x";
  std::filesystem::create_directory(machine.Path("folder"));
  EXPECT_TRUE(FileExists(L"C:\\file"));
  EXPECT_FALSE(FileExists(L"C:\\folder"));
  EXPECT_FALSE(FileExists(L"C:\\missing"));
  EXPECT_FALSE(FileExists(L"\\\\server\\share\\file"));
}

TEST(FilesTest, FileDeleterDeletesAtTheEndOfItsScope) {
  TempMachine machine;
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root()));
  std::ofstream(machine.Path("spool")) << "x";
  {
    FileDeleter deleter(L"C:\\spool");
    EXPECT_TRUE(FileExists(L"C:\\spool"));
  }
  EXPECT_FALSE(FileExists(L"C:\\spool"));
  { FileDeleter missing(L"C:\\spool"); }  // a missing file is no error
}

// A job's file moved away by its actions leaves its name free, and the next job may be given
// that name while the first one ends: the first job's deleter must not take the second's file.
TEST(FilesTest, FileDeleterLeavesANameGivenToAnotherFile) {
  TempMachine machine;
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root()));
  std::ofstream(machine.Path("TAV1A.TMP")) << "first job";
  {
    FileDeleter deleter(L"C:\\TAV1A.TMP");
    std::filesystem::rename(machine.Path("TAV1A.TMP"), machine.Path("written.prn"));
    std::ofstream(machine.Path("TAV1A.TMP")) << "second job";
  }
  EXPECT_EQ(ReadWholeFile(machine.Path("TAV1A.TMP"), "<missing>"), "second job");
  EXPECT_EQ(ReadWholeFile(machine.Path("written.prn"), "<missing>"), "first job");
}

}  // namespace
