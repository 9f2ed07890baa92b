#include "platform/files/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>

#include "platform/files/open_file_name.h"
#include "platform/files/path_errors.h"
#include "platform/last_error.h"

namespace platform {

namespace {

// The replacement files of a target are named "." + its name + "." + six characters: first the
// few names of its slots ("part00" ...), which the next writer looks up directly, then random
// ones, should that many writers of the target work at once, or other accounts hold the slots.
constexpr std::size_t kUniqueCharacters = 6;
constexpr int kSlots = 8;
// A replacement file this old that nobody holds was left by a writer that was killed. (A file
// younger than this may belong to a writer that has made it but not locked it yet.)
constexpr auto kStaleAfter = std::chrono::seconds(10);

std::string SlotName(const std::string& prefix, int slot) {
  return prefix + "part" + static_cast<char>('0' + slot / 10) + static_cast<char>('0' + slot % 10);
}

// Removes the file of the name when a killed writer left it: a writer holds a lock on its file
// until the file has taken the target's place. Only files of the calling account are its
// writers' own: in a shared folder another account's file of such a name is that account's.
void RemoveIfLeftByKilledWriter(int folder, const std::string& name) {
  const UniqueFd file(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file.Valid() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) return;
  const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
  if (std::chrono::system_clock::now() - modified < kStaleAfter || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return;
  // Still the file under that name, not a writer's new one made since it was opened.
  struct stat named {};
  if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != info.st_dev ||
      named.st_ino != info.st_ino)
    return;
  unlinkat(folder, name.c_str(), 0);
}

// Removes what killed writers of the target left in its slots. Each is looked up by its name, so
// that the cost stays the same however many files the folder holds (a file of a killed writer
// that had to take a random name stays).
void RemoveStaleReplacements(int folder, const std::string& prefix) {
  for (int slot = 0; slot < kSlots; ++slot) RemoveIfLeftByKilledWriter(folder, SlotName(prefix, slot));
}

std::string UniqueCharacters() {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  std::string text(kUniqueCharacters, ' ');
  for (char& c : text) c = kCharacters[pick(random)];
  return text;
}

}  // namespace

bool RenameEntry(int fromFolder, const std::string& from, int toFolder, const std::string& to, bool replace,
                 DWORD existsCode) {
  const int result = renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), replace ? 0 : RENAME_NOREPLACE);
  if (result == 0) return true;
  if (errno == EEXIST) return Fail(existsCode, false);
  if (fromFolder == AT_FDCWD && toFolder == AT_FDCWD) {
    // The missing one may be the source or the target's folder.
    const int err = errno;
    struct stat info {};
    const bool sourceMissing = err == ENOENT && lstat(from.c_str(), &info) != 0;
    errno = err;
    FailForPath(sourceMissing ? from : to);
    return false;
  }
  FailWithErrno();
  return false;
}

ReplacementFile::ReplacementFile(int folder, const std::string& target, mode_t mode)
    : folder_(folder), target_(target), prefix_("." + target + ".") {
  RemoveStaleReplacements(folder, prefix_);
  // Without a name until it is done where the file system allows it: a writer killed meanwhile
  // leaves nothing in the folder.
  fd_.Reset(openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (!fd_.Valid() && errno != EOPNOTSUPP && errno != EISDIR) {
    FailWithErrno();
    return;
  }
  if (!fd_.Valid() && !MakeNamed(mode)) return;
  // Held through the rename (the write descriptor is closed before it), so that no other
  // writer takes this file for one a killed writer left.
  flock(fd_.Get(), LOCK_EX);
  held_.Reset(dup(fd_.Get()));
}

template <typename Take>
bool ReplacementFile::TakeFreeName(Take take) {
  for (int slot = 0;; ++slot) {
    name_ = slot < kSlots ? SlotName(prefix_, slot) : prefix_ + UniqueCharacters();
    if (take(name_)) {
      created_ = true;
      return true;
    }
    if (errno != EEXIST) return FailWithErrno(), false;
  }
}

bool ReplacementFile::MakeNamed(mode_t mode) {
  return TakeFreeName([&](const std::string& name) {
    fd_.Reset(openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    return fd_.Valid();
  });
}

bool ReplacementFile::GiveName() {
  return TakeFreeName([&](const std::string& name) { return NameOpenFile(fd_.Get(), folder_, name); });
}

ReplacementFile::~ReplacementFile() {
  if (created_ && !committed_) unlinkat(folder_, name_.c_str(), 0);
}

bool ReplacementFile::Commit(bool replace, DWORD existsCode) {
  if (fsync(fd_.Get()) != 0) return FailWithErrno(), false;
  if (!created_) {
    // A link never replaces: the unnamed file takes the target's name at once while it is free,
    // and otherwise a name of its own to be renamed over the target.
    if (NameOpenFile(fd_.Get(), folder_, target_)) {
      committed_ = true;
      return fd_.Close() || (FailWithErrno(), false);
    }
    if (errno != EEXIST) return FailWithErrno(), false;
    if (!replace) return Fail(existsCode, false);
  }
  if (!created_ && !GiveName()) return false;
  if (!fd_.Close()) return FailWithErrno(), false;
  committed_ = RenameEntry(folder_, name_, folder_, target_, replace, existsCode);
  return committed_;
}

}  // namespace platform
