/*
 * Tests the log pipe. Each text goes out as 512-byte records of 256 UTF-16 units, and longer texts
 * are cut into continued records. LogPipeServer serves one reader at a time, drops texts while no
 * reader is connected, and lets go of a reader that has gone. Log sends its entries and raw blocks
 * through the server that SetPipeServer attaches. The fixture makes the server side of the pipe
 * and opens a reader on it. The records it reads back are compared up to a "#end" marker record
 * that is written last.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/server_pipe.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"
#include "support/temp_machine.h"

namespace {

// Rebuilds the UTF-16 units of a record from its bytes, taken in little-endian pairs.
std::u16string RecordUnits(const LogPipeRecord& record) {
  std::u16string units;
  for (std::size_t i = 0; i < record.size(); i += 2) {
    units += static_cast<char16_t>(record[i] | record[i + 1] << 8);
  }
  return units;
}

// A text of more than 126 code units goes on in further records, each the continuation mark
// and at most 125 units; every record is 256 units, NUL-filled.
TEST(LogPipeRecords, CarryTheWholeTextIn126UnitsARecord) {
  struct Case {
    const char* name;
    std::wstring text;
    std::vector<std::u16string> expectedTexts;
  };
  // The first unit of every record after the first one.
  const std::u16string more(1, kLogPipeContinuationMark);
  const Case cases[] = {
      {"empty", L"", {u""}},
      {"short", L"x", {u"x"}},
      {"exactly one record", std::wstring(126, L'b'), {std::u16string(126, u'b')}},
      {"one unit more", std::wstring(127, L'a'), {std::u16string(126, u'a'), more + u"a"}},
      {"three records",
       std::wstring(126, L'a') + std::wstring(125, L'b') + L"cd",
       {std::u16string(126, u'a'), more + std::u16string(125, u'b'), more + u"cd"}},
      // A character outside the first plane at unit 125 goes whole into the next record.
      {"pair at the cut", std::wstring(125, L'c') + L"\U0001F600d", {std::u16string(125, u'c'), more + u"\U0001F600d"}},
      {"pair that fits", std::wstring(124, L'c') + L"\U0001F600", {std::u16string(124, u'c') + u"\U0001F600"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LogPipeRecord> records = MakeLogPipeRecords(c.text);
    ASSERT_EQ(records.size(), c.expectedTexts.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::u16string units = RecordUnits(records[i]);
      ASSERT_EQ(units.size(), 256u);
      const std::u16string& expected = c.expectedTexts[i];
      EXPECT_EQ(units.substr(0, expected.size()), expected) << "record " << i;
      EXPECT_EQ(units.substr(expected.size()), std::u16string(256 - expected.size(), u'\0')) << "record " << i;
      EXPECT_EQ(LogPipeRecordUnits(records[i]), expected) << "record " << i;
      // A record may be continued when it is not the last or when its text has 125 units or more.
      // A 126-unit text that ends its text is one example.
      EXPECT_EQ(MayBeContinued(expected.size()), i + 1 < records.size() || expected.size() >= 125) << "record " << i;
    }
  }
}

// A log pipe served as the service serves it, with a reader of its records.
class LogPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log file is set to a file inside the temporary machine, so the Log entries these tests
    // make are written there.
    SetRegistryString(L"LogFile", platform::ToWindowsPath(machine_.Path("vllog.txt")));
    // An outbound, message-mode, non-blocking pipe with a single instance and 512-byte buffers,
    // made as the service makes it.
    pipe_ = platform::CreateNamedPipeW(kLogPipeName, platform::PIPE_ACCESS_OUTBOUND,
                                       platform::PIPE_TYPE_MESSAGE | platform::PIPE_NOWAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(pipe_, platform::INVALID_HANDLE_VALUE);
    server_ = std::make_unique<LogPipeServer>(pipe_);
  }
  void TearDown() override {
    // The server is detached from Log before the pipe closes, so no later entry uses a closed
    // handle.
    Log::Instance().SetPipeServer(nullptr);
    CloseReader();
    platform::CloseHandle(pipe_);
  }

  void OpenReader() {
    reader_ = platform::CreateFileW(kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                                    platform::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader_, platform::INVALID_HANDLE_VALUE);
  }
  void CloseReader() {
    if (reader_ != platform::INVALID_HANDLE_VALUE) platform::CloseHandle(reader_);
    reader_ = platform::INVALID_HANDLE_VALUE;
  }

  // The texts of the records up to the marker record that this writes last.
  std::vector<std::wstring> WriteMarkerAndReadRecords() {
    server_->Write(L"#end");
    return ReadRecords();
  }
  // The texts of the records up to the marker record "#end".
  std::vector<std::wstring> ReadRecords() {
    std::vector<std::wstring> texts;
    for (;;) {
      LogPipeRecord record{};
      platform::DWORD read = 0;
      EXPECT_TRUE(platform::ReadFile(reader_, record.data(), record.size(), &read, nullptr));
      // Each read must return exactly one whole 512-byte record.
      EXPECT_EQ(read, 512u);
      std::u16string units = RecordUnits(record);
      units.resize(units.find(u'\0'));
      const std::wstring text = platform::Utf16ToWide(units);
      // The loop also stops on a short read, so a failing read does not loop forever.
      if (text == L"#end" || read != 512u) return texts;
      texts.push_back(text);
    }
  }

  TempMachine machine_;
  platform::HANDLE pipe_ = platform::INVALID_HANDLE_VALUE;
  platform::HANDLE reader_ = platform::INVALID_HANDLE_VALUE;
  std::unique_ptr<LogPipeServer> server_;
};

TEST_F(LogPipeTest, SendDropsTextsWhileNoReaderIsConnected) {
  EXPECT_NO_THROW(server_->Send(L"unheard"));
  OpenReader();
  server_->Send(L"heard");
  EXPECT_EQ(WriteMarkerAndReadRecords(), std::vector<std::wstring>{L"heard"});

  CloseReader();
  // This Send finds the reader gone and disconnects it. The next Send runs with no reader and is
  // dropped.
  EXPECT_NO_THROW(server_->Send(L"after the reader left"));  // disconnects
  EXPECT_NO_THROW(server_->Send(L"listening again"));
  OpenReader();
  server_->Send(L"next reader");
  EXPECT_EQ(WriteMarkerAndReadRecords(), std::vector<std::wstring>{L"next reader"});
}

// One reader at a time: a second is refused as busy while the first reads. A reader that has
// gone costs the one entry that finds it gone; the next reader then gets every later entry.
TEST_F(LogPipeTest, OneReaderAtATimeAndTheNextGetsEveryLaterEntry) {
  OpenReader();
  const auto openIsBusy = [] {
    const platform::HANDLE other = platform::CreateFileW(
        kLogPipeName, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr, platform::OPEN_EXISTING, 0, nullptr);
    if (other == platform::INVALID_HANDLE_VALUE) return platform::GetLastError() == platform::ERROR_PIPE_BUSY;
    platform::CloseHandle(other);
    return false;
  };
  EXPECT_TRUE(openIsBusy());
  server_->Send(L"to the first reader");
  EXPECT_EQ(WriteMarkerAndReadRecords(), std::vector<std::wstring>{L"to the first reader"});

  for (int reader = 0; reader < 3; ++reader) {
    CloseReader();
    // Until a Send finds the old reader gone, the single pipe instance is still held, so a new
    // reader is refused as busy.
    EXPECT_TRUE(openIsBusy()) << "before the service finds reader " << reader << " gone";
    server_->Send(L"finds the reader gone");
    OpenReader();
  }
  // The three entries that found a reader gone never reach any reader, and the last reader gets
  // exactly these three.
  for (const wchar_t* text : {L"one", L"two", L"three"}) server_->Send(text);
  EXPECT_EQ(WriteMarkerAndReadRecords(), (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

// Asked whether a reader is there, the server lets go of one that has gone, so that the next
// connects while nothing is logged; it writes nothing, and a reader still there keeps the pipe.
TEST_F(LogPipeTest, AskingForTheReaderLetsGoOfAGoneOneAndWritesNothing) {
  OpenReader();
  EXPECT_TRUE(server_->HasReader());
  // An empty result shows that HasReader wrote no record before the marker.
  EXPECT_TRUE(WriteMarkerAndReadRecords().empty());

  CloseReader();
  EXPECT_FALSE(server_->HasReader());
  OpenReader();
  EXPECT_TRUE(server_->HasReader());
  server_->Send(L"to the next reader");
  EXPECT_EQ(WriteMarkerAndReadRecords(), std::vector<std::wstring>{L"to the next reader"});
}

TEST_F(LogPipeTest, RawBlocksSendOneRecordPerLineAndAClosingEmptyRecord) {
  struct Case {
    std::string block;
    std::vector<std::wstring> records;
  };
  // Every line becomes its own record, and every block ends with an empty record. CR LF, a lone
  // CR, a lone LF and a NUL each end a line; a break at the very end of a block adds no empty
  // line. UTF-8 is decoded, and control characters such as ESC, tab and BEL become spaces.
  const Case cases[] = {
      {"abc\r\ndef\r\n", {L"abc", L"def", L""}},
      {"a\n\nb", {L"a", L"", L"b", L""}},
      {"\r\n\r\n", {L"", L""}},
      {"a\r\rb", {L"a", L"", L"b", L""}},
      {std::string("a\0b", 3), {L"a", L"b", L""}},
      {"caf\xC3\xA9", {L"caf\u00E9", L""}},
      {"\x1B[2Jx\ty\r\nz\x07", {L" [2Jx y", L"z ", L""}},
  };
  OpenReader();
  Log::Instance().SetPipeServer(server_.get());
  for (const Case& c : cases) {
    Log::Instance().Raw(c.block.data(), static_cast<std::int32_t>(c.block.size()));
    EXPECT_EQ(WriteMarkerAndReadRecords(), c.records) << c.block;
  }
}

TEST_F(LogPipeTest, AnEntryReachesTheReaderAsItsLogLine) {
  OpenReader();
  Log::Instance().SetPipeServer(server_.get());
  Log::Instance().Error(L"seen", false, nullptr);
  const std::vector<std::wstring> records = WriteMarkerAndReadRecords();
  ASSERT_EQ(records.size(), 1u);
  // The first 16 units of the line are skipped. What follows is a space, the build text, the
  // "[Error]" tag and the text.
  EXPECT_EQ(records[0].substr(16), L" " + platform::Utf8ToWide(Log::Instance().GetBuildText()) + L" [Error]seen");
}

TEST_F(LogPipeTest, AnEntryLongerThanARecordReachesTheReaderInRecordsThatJoinToItsLine) {
  OpenReader();
  Log::Instance().SetPipeServer(server_.get());
  // The text is longer than 200 units, which with the line's prefix needs at least three records.
  const std::wstring text = L"its data is kept in /tmp/" + std::wstring(200, L'k') + L"/kept/TAVJ2999.TM";
  Log::Instance().Message(text, false, nullptr);
  const std::vector<std::wstring> records = WriteMarkerAndReadRecords();
  ASSERT_GE(records.size(), 3u);
  std::wstring joined = records[0];
  for (std::size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i][0], static_cast<wchar_t>(kLogPipeContinuationMark)) << i;
    // Each continued record gives up its mark, and joining what remains must give the whole line.
    joined += records[i].substr(1);
  }
  EXPECT_EQ(joined.substr(16), L" " + platform::Utf8ToWide(Log::Instance().GetBuildText()) + L" " + text);
}

TEST_F(LogPipeTest, RawBlocksAndEntriesOfTwoThreadsKeepTheirRecordsApart) {
  // A pipe that blocks when full, drained while the threads write, so that no record is lost.
  platform::CloseHandle(pipe_);
  pipe_ = platform::CreateNamedPipeW(kLogPipeName, platform::PIPE_ACCESS_OUTBOUND, platform::PIPE_TYPE_MESSAGE, 1, 512,
                                     512, 0, nullptr);
  ASSERT_NE(pipe_, platform::INVALID_HANDLE_VALUE);
  server_ = std::make_unique<LogPipeServer>(pipe_);
  OpenReader();
  server_->Send(L"#start");
  std::vector<std::wstring> records;
  std::thread reader([&] { records = ReadRecords(); });

  // With 600 rounds the two threads are certain to overlap.
  constexpr int kRounds = 600;
  constexpr int kLines = 10;
  std::string block;
  for (int line = 0; line < kLines; ++line) block += "raw line\n";
  Log::Instance().SetPipeServer(server_.get());
  std::atomic<bool> go{false};
  // The go flag holds this thread back until the main thread starts its entries, so the raw blocks
  // and the entries interleave.
  std::thread raw([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) Log::Instance().Raw(block.data(), static_cast<std::int32_t>(block.size()));
  });
  go = true;
  for (int i = 0; i < kRounds; ++i) Log::Instance().Message(L"entry", false, nullptr);
  raw.join();
  Log::Instance().SetPipeServer(nullptr);
  server_->Write(L"#end");
  reader.join();

  // The expected count is 1 + 600 × (10 + 2) = 7201 records: "#start", then for each round 10 raw
  // lines, the block's closing empty record and one entry.
  ASSERT_EQ(records.size(), static_cast<std::size_t>(1 + kRounds * (kLines + 2)));
  for (std::size_t i = 1; i < records.size();) {
    if (records[i] != L"raw line") {
      ASSERT_NE(records[i].find(L" entry"), std::wstring::npos) << "at " << i;
      ++i;
      continue;
    }
    // A block must come out as a run of exactly 10 raw lines and its empty record, with no entry
    // between them.
    for (int line = 0; line < kLines; ++line, ++i) ASSERT_EQ(records[i], L"raw line") << "at " << i;
    ASSERT_EQ(records[i++], L"") << "a block did not end where it should";
  }
}

TEST_F(LogPipeTest, AFailingPipeNeverMakesLoggingThrow) {
  // A handle value that names no pipe makes every write to the pipe fail.
  LogPipeServer broken(reinterpret_cast<platform::HANDLE>(0x7ff0));
  EXPECT_THROW(broken.Send(L"x"), Win32Exception);
  Log::Instance().SetPipeServer(&broken);
  EXPECT_NO_THROW(Log::Instance().Message(L"still logged", false, nullptr));
  EXPECT_NO_THROW(Log::Instance().Raw("raw", 3));
  Log::Instance().SetPipeServer(nullptr);
  const std::wstring file = Log::GetFileName();
  std::string posix;
  ASSERT_TRUE(platform::MapPath(file, posix));
  // The entries still reach the log file, so that file is not empty.
  EXPECT_GT(std::filesystem::file_size(posix), 0u);
}

}  // namespace
