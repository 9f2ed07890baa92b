#include "base/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "base/mutex.h"
#include "base/registry.h"
#include "base/server_pipe.h"
#include "base/stringtools.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/files/path_map.h"
#include "platform/pipes/pipe.h"
#include "support/message_box_recorder.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

const std::string kHeader =
    "Tamsery - Velloran Log File\r\n"
    "www.tamsery.example/velloran\r\n"
    "\r\n"
    "Date       Time     Description\r\n";

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryString(L"LogFile", platform::ToWindowsPath(LogPath()));
    previousTime_ = platform::SetLocalTimeHook([] {
      platform::SYSTEMTIME time{};
      time.wYear = 2026;
      time.wMonth = 3;
      time.wDay = 7;
      time.wHour = 9;
      time.wMinute = 5;
      time.wSecond = 59;
      return time;
    });
  }
  void TearDown() override {
    Log::Instance().SetPipeServer(nullptr);
    platform::SetLocalTimeHook(previousTime_);
  }

  std::string LogPath() const { return machine_.Path("vllog.txt"); }
  std::string Line(const std::string& text) const {
    return "2026/03/07 09:05 " + Log::Instance().GetBuildText() + " " + text + "\r\n";
  }

  TempMachine machine_;
  platform::LocalTimeHook previousTime_;
};

TEST_F(LogTest, TheBuildTextIsTheFourthVersionPartPaddedToFourDigits) {
  EXPECT_EQ(Log::Instance().GetBuildText(), ZeroPad(4, VELLORAN_VERSION_BUILD));
}

TEST_F(LogTest, ANewFileGetsTheHeaderAndEntriesAreAppendedWithCrLf) {
  Log::Instance().Message(L"hello", false, nullptr);
  Log::Instance().Error(L"Cannot read settings file (settings.cpp-62)", false, nullptr);
  // An entry is one line: a line break in its text (a job's document name ...) cannot forge another.
  Log::Instance().Message(L"two\nlines\r\x1b[2J\x85", false, nullptr);
  EXPECT_EQ(
      ReadWholeFile(LogPath()),
      kHeader + Line("hello") + Line("[Error]Cannot read settings file (settings.cpp-62)") + Line("two lines  [2J "));
}

TEST_F(LogTest, AnExistingFileIsOnlyAppendedTo) {
  WriteFile(LogPath(), "earlier\r\n");
  Log::Instance().Message(L"later", false, nullptr);
  EXPECT_EQ(ReadWholeFile(LogPath()), "earlier\r\n" + Line("later"));
}

// A file that exists but cannot be read keeps its entries (it was once truncated for that).
TEST_F(LogTest, AFileThatCannotBeReadIsNeverTruncated) {
  WriteFile(LogPath(), "earlier\r\n");
  ASSERT_EQ(chmod(machine_.Root().c_str(), 0777), 0);
  ASSERT_EQ(chmod(LogPath().c_str(), 0222), 0);
  const pid_t child = fork();
  if (child == 0) {
    // As root every file is readable: the entry is written by an ordinary account, which
    // finds no registry value of its own and logs to "vllog.txt" in its current folder.
    if (chdir(machine_.Root().c_str()) != 0) _exit(2);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    setenv("VELLORAN_MACHINE", (machine_.Root() + "/unprivileged").c_str(), 1);
    mkdir((machine_.Root() + "/unprivileged").c_str(), 0755);
    Log::Instance().Message(L"appended", false, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string content = ReadWholeFile(LogPath());
  EXPECT_EQ(content.rfind("earlier\r\n", 0), 0u) << content;
  EXPECT_NE(content.find(" appended\r\n"), std::string::npos) << content;
}

// Program output fills the file as entries do, so a raw block counts toward the rotation too.
TEST_F(LogTest, AFileAboveTenMebibytesIsMovedAsideBeforeTheNextEntryOrRawBlock) {
  struct Case {
    std::uintmax_t size;
    bool rotated;
    bool raw;
  };
  for (const Case& c : {Case{10485760, false, false}, Case{10485761, true, false}, Case{10485760, false, true},
                        Case{10485761, true, true}}) {
    SCOPED_TRACE(std::to_string(c.size) + (c.raw ? " raw" : " entry"));
    std::filesystem::remove(LogPath());
    WriteFile(LogPath() + "~", "older rotation\r\n");
    WriteFile(LogPath(), "");
    std::filesystem::resize_file(LogPath(), c.size);
    if (c.raw) {
      Log::Instance().Raw("output", 6);
    } else {
      Log::Instance().Message(L"next", false, nullptr);
    }
    const std::string written = c.raw ? "output\r\n" : Line("next");
    if (c.rotated) {
      EXPECT_EQ(std::filesystem::file_size(LogPath() + "~"), c.size);
      EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + written);
    } else {
      EXPECT_EQ(ReadWholeFile(LogPath() + "~"), "older rotation\r\n");
      EXPECT_EQ(std::filesystem::file_size(LogPath()), c.size + written.size());
    }
  }
}

// The log file stays open between entries: one that another program moved aside (its own
// rotation) or removed meanwhile is not written any more; the next entry makes the file anew.
TEST_F(LogTest, AnEntryAfterAnotherProgramMovedOrRemovedTheFileGoesToANewFile) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved aside" : "removed");
    std::filesystem::remove(LogPath());
    Log::Instance().Message(L"first", false, nullptr);
    if (moved) {
      std::filesystem::rename(LogPath(), LogPath() + "~");
    } else {
      std::filesystem::remove(LogPath());
    }
    Log::Instance().Message(L"second", false, nullptr);
    EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + Line("second"));
    if (moved) {
      EXPECT_EQ(ReadWholeFile(LogPath() + "~"), kHeader + Line("first"));
    }
  }
}

// The log names documents, users and paths: a new file, and one that others could read before,
// is for its owner alone.
TEST_F(LogTest, TheFileIsReadableByItsOwnerOnly) {
  const auto mode = [&] { return std::filesystem::status(LogPath()).permissions(); };
  const mode_t previous = umask(0);
  Log::Instance().Message(L"first", false, nullptr);
  umask(previous);
  const auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  EXPECT_EQ(mode(), ownerOnly);
  for (const mode_t wider : {0644, 0660, 0606}) {
    ASSERT_EQ(chmod(LogPath().c_str(), wider), 0);
    // The rotation file of a log that others could read holds entries of that time.
    WriteFile(LogPath() + "~", "older entries\r\n");
    ASSERT_EQ(chmod((LogPath() + "~").c_str(), wider), 0);
    Log::Instance().Message(L"next", false, nullptr);
    EXPECT_EQ(mode(), ownerOnly) << wider;
    EXPECT_EQ(std::filesystem::status(LogPath() + "~").permissions(), ownerOnly) << wider;
  }
  EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + Line("first") + Line("next") + Line("next") + Line("next"));
}

TEST_F(LogTest, AnEmptyLogFileValueDropsEveryEntry) {
  SetRegistryString(L"LogFile", L"");
  EXPECT_EQ(Log::GetFileName(), L"");
  EXPECT_EQ(Log::GetFileSize(), 0);
  Log::Instance().Message(L"nowhere", false, nullptr);
  Log::Instance().Raw("nowhere", 7);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(LogTest, RawBlocksAreWrittenAsTheyAreUpToTheirFirstNul) {
  Log::Instance().Raw("abc\r\ndef\r\n", 10);
  Log::Instance().Raw("a\0b", 3);
  Log::Instance().Raw(nullptr, -5);
  EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + "abc\r\r\ndef\r\r\n\r\n" + "a\r\n" + "\r\n");
}

// Program output may echo a job's values (a document name): an escape sequence in it must not
// reach a terminal that shows the log, while its lines stay as the program broke them.
TEST_F(LogTest, RawBlocksHaveTheirControlCharactersOtherThanLineBreaksBlanked) {
  const std::string block =
      "\x1B[2Jcleared\r\nnext\tcolumn\x07 \xC2\x9B"
      "2J caf\xC3\xA9\n";
  Log::Instance().Raw(block.data(), static_cast<std::int32_t>(block.size()));
  EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + " [2Jcleared\r\r\nnext column   2J caf\xC3\xA9\r\n\r\n");
}

TEST_F(LogTest, ABoxAskedForShowsTheEntryTextAndComesBeforeTheEntry) {
  MessageBoxRecorder shown;
  Log::Instance().Error(L"bad", true, nullptr);
  Log::Instance().Message(L"quiet", false, nullptr);
  EXPECT_EQ(
      shown.boxes,
      (std::vector<MessageBoxRecorder::Box>{{nullptr, L"[Error]bad", L"Velloran", platform::MB_ICONEXCLAMATION}}));
  EXPECT_EQ(ReadWholeFile(LogPath()), kHeader + Line("[Error]bad") + Line("quiet"));
}

// The parent logs first, so that it keeps the log mutex open when it forks: a child that took the
// mutex through its parent's files would share the parent's lock instead of waiting for it.
TEST_F(LogTest, EntriesOfSeveralProcessesNeverInterleave) {
  const std::string text(3000, 'x');
  constexpr int kProcesses = 4;
  constexpr int kEntries = 50;
  Log::Instance().Message(platform::Utf8ToWide("9:" + text), false, nullptr);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0; i < kEntries; ++i) {
        Log::Instance().Message(platform::Utf8ToWide(std::to_string(p) + ":" + text), false, nullptr);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (int i = 0; i < kEntries; ++i) Log::Instance().Message(platform::Utf8ToWide("9:" + text), false, nullptr);
  for (const pid_t child : children) waitpid(child, nullptr, 0);

  std::istringstream lines(ReadWholeFile(LogPath()).substr(kHeader.size()));
  const std::regex entry("2026/03/07 09:05 " + Log::Instance().GetBuildText() + " [0-9]:x{3000}\r");
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::regex_match(line, entry)) << "garbled line of " << line.size() << " bytes";
    ++count;
  }
  EXPECT_EQ(count, (kProcesses + 1) * kEntries + 1);
}

// Opening the named log mutex for each entry cost a busy service a tenth of a job's time: it is
// kept open from the first entry, of the machine the process works on.
TEST_F(LogTest, TheLogMutexStaysOpenAfterAnEntryOnEachMachine) {
  Log::Instance().Message(L"on the first machine", false, nullptr);
  EXPECT_TRUE(LogMutex().AlreadyExisted());
  {
    TempMachine other;
    EXPECT_FALSE(LogMutex().AlreadyExisted());
    Log::Instance().Message(L"on the second machine", false, nullptr);
    EXPECT_TRUE(LogMutex().AlreadyExisted());
  }
}

TEST(ConsoleLog, ShowsEveryEntryInABoxAndIgnoresRawBlocks) {
  MessageBoxRecorder shown;
  const auto owner = reinterpret_cast<platform::HWND>(7);
  ConsoleLog log(owner);
  log.Error(L"e", false, nullptr);
  log.Message(L"m", false, nullptr);
  log.Raw("raw", 3);
  EXPECT_EQ(shown.boxes, (std::vector<MessageBoxRecorder::Box>{{owner, L"e", L"Velloran", platform::MB_ICONEXCLAMATION},
                                                               {owner, L"m", L"Velloran", platform::MB_OK}}));
}

}  // namespace
