// Moving a file into a folder: what the folder shows meanwhile.
#include "platform/files/file_transfer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/unique_fd.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

using namespace platform;

namespace {

// The names made in the folder (not those moved into it) since the watch began.
std::vector<std::string> NamesMade(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t read = 0; (read = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + read;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_CREATE) != 0) names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

// A move that gives the file the folder's permissions of a new file learns them without giving
// a name in the folder to anything but the file: a process killed meanwhile leaves nothing there
// that nobody removes.
TEST(FileTransferTest, AMoveThatTakesTheFoldersPermissionsMakesNoOtherNameThere) {
  const TempMachine machine;
  const std::string source = machine.Path("job.prn");
  std::ofstream(source, std::ios::binary) << "print data";
  chmod(source.c_str(), 0600);
  std::filesystem::create_directory(machine.Path("drop"));
  const UniqueFd folder(open(machine.Path("drop").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_GE(inotify_add_watch(watch.Get(), machine.Path("drop").c_str(), IN_CREATE), 0);
  const mode_t previous = umask(027);
  const bool moved = MoveIntoFolder(source, folder.Get(), "job.prn", 0, TargetPermissions::kNewInFolder);
  umask(previous);
  ASSERT_TRUE(moved);
  EXPECT_EQ(NamesMade(watch.Get()), std::vector<std::string>{});
  EXPECT_EQ(ReadWholeFile(machine.Path("drop/job.prn")), "print data");
  struct stat info {};
  ASSERT_EQ(stat(machine.Path("drop/job.prn").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A copy into the folder has no name there until it is whole: a writer killed while it copies
// leaves nothing behind. A new target is the only name made; one that replaces a target has a
// name of its own only for the moment between its link and its rename.
TEST(FileTransferTest, ACopyHasNoNameInTheFolderUntilItIsWhole) {
  const TempMachine machine;
  const std::string source = machine.Path("job.prn");
  std::ofstream(source, std::ios::binary) << "print data";
  std::filesystem::create_directory(machine.Path("drop"));
  const UniqueFd folder(open(machine.Path("drop").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const UniqueFd watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_GE(inotify_add_watch(watch.Get(), machine.Path("drop").c_str(), IN_CREATE), 0);

  ASSERT_TRUE(CopyIntoFolder(source, folder.Get(), "new.prn", false, TargetPermissions::kNewInFolder));
  EXPECT_EQ(NamesMade(watch.Get()), std::vector<std::string>{"new.prn"});
  EXPECT_FALSE(CopyIntoFolder(source, folder.Get(), "new.prn", false, TargetPermissions::kNewInFolder));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

  std::ofstream(machine.Path("drop/old.prn"), std::ios::binary) << "older data that is longer";
  NamesMade(watch.Get());
  ASSERT_TRUE(CopyIntoFolder(source, folder.Get(), "old.prn", true, TargetPermissions::kNewInFolder));
  EXPECT_EQ(ReadWholeFile(machine.Path("drop/old.prn")), "print data");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(machine.Path("drop")))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"new.prn", "old.prn"}));
}

}  // namespace
