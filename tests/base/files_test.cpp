#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/path_map.h"
#include "support/temp_machine.h"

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

}  // namespace
