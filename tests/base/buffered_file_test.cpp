/*
 * Reads a file through BufferedFile, which hands out at most 100000 bytes a call, and checks every
 * byte against a value computed from its offset. The tests cover reads that cross window refills,
 * pieces that straddle a window end, skips back before the window and within it, an empty file, a
 * position before the start and a missing file. Each test maps drive C to a temporary machine
 * folder and opens C:\data read-only.
 */
#include "base/buffered_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/exception.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "support/temp_machine.h"

namespace {

class BufferedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root())); }

  // A file whose byte at each offset is a function of the offset.
  void MakeFile(std::size_t size) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = ByteAt(i);
    std::ofstream(machine.Path("data"), std::ios::binary) << content;
  }
  // Mixing offset / 251 into offset * 7 keeps the pattern from repeating every 256 bytes. For
  // example, offset 251 gives (1757 + 1) & 0xFF = 222.
  static char ByteAt(std::uint64_t offset) { return static_cast<char>((offset * 7 + offset / 251) & 0xFF); }

  BufferedFile Open() {
    return BufferedFile(L"C:\\data", platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                        platform::OPEN_EXISTING);
  }

  TempMachine machine;
};

TEST_F(BufferedFileTest, ReadsByteByByteAcrossWindowRefills) {
  // 250000 bytes need three windows of 100000 bytes, so the window is refilled twice.
  MakeFile(250000);
  BufferedFile file = Open();
  char byte = 0;
  for (std::uint64_t offset = 0; offset < 250000; ++offset) {
    ASSERT_EQ(file.Read(&byte, 1), 1u) << offset;
    ASSERT_EQ(byte, ByteAt(offset)) << offset;
  }
  // At the end of the file a read returns 0, and it does so again on the next call.
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST_F(BufferedFileTest, PiecesThatStraddleTheWindowEnd) {
  MakeFile(250000);
  BufferedFile file = Open();
  std::vector<char> piece(7);
  std::uint64_t offset = 0;
  for (;;) {
    // 100000 is not a multiple of 7, so a piece can reach past a window end. The loop accepts
    // short reads and checks only the bytes each read returned.
    const platform::DWORD read = file.Read(piece.data(), 7);
    for (platform::DWORD i = 0; i < read; ++i) ASSERT_EQ(piece[i], ByteAt(offset + i)) << offset + i;
    offset += read;
    if (read == 0) break;
  }
  EXPECT_EQ(offset, 250000u);
}

TEST_F(BufferedFileTest, SkipsBackBeforeTheWindowStart) {
  MakeFile(250000);
  BufferedFile file = Open();
  std::vector<char> piece(150000);
  // After this read the position is 100000. The next read leaves it at 150000.
  ASSERT_EQ(file.Read(piece.data(), 150000), 100000u);  // no more than a window at once
  ASSERT_EQ(file.Read(piece.data(), 50000), 50000u);
  char byte = 0;
  // This moves the position from 150000 to 50000. The read after it returns ByteAt(50000) and
  // leaves the position at 50001.
  file.Skip(-100000);  // before the current window
  ASSERT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, ByteAt(50000));
  // This moves the position from 50001 to 49999. After that read, a skip of 1000 takes the
  // position to 51000.
  file.Skip(-2);  // inside the window
  ASSERT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, ByteAt(49999));
  file.Skip(1000);
  ASSERT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, ByteAt(51000));
}

TEST_F(BufferedFileTest, EmptyFileReadsNothingEveryTime) {
  MakeFile(0);
  BufferedFile file = Open();
  char byte = 'x';
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Read(&byte, 1), 0u);  // no stale window byte
  EXPECT_EQ(byte, 'x');
}

TEST_F(BufferedFileTest, APositionBeforeTheFileStartIsAnError) {
  MakeFile(10);
  BufferedFile file = Open();
  char byte = 0;
  ASSERT_EQ(file.Read(&byte, 1), 1u);
  // The position goes from 1 to -4. Skip does not throw; the next Read does.
  file.Skip(-5);
  try {
    file.Read(&byte, 2);
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_NEGATIVE_SEEK);
    EXPECT_NE(error.GetMessage().find(L"(buffered_file.cpp - 31)"), std::wstring::npos);
  }
}

TEST_F(BufferedFileTest, AMissingFileThrows) {
  try {
    Open();
    FAIL() << "no exception";
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetErrorCode(), platform::ERROR_FILE_NOT_FOUND);
    EXPECT_NE(error.GetMessage().find(L"(buffered_file.cpp - 11)"), std::wstring::npos);
  }
}

}  // namespace
