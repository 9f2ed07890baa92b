#include "platform/files/replacement_file.h"

#include <dirent.h>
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

// The replacement files of a target are named "." + its name + "." + six characters.
constexpr std::size_t kUniqueCharacters = 6;
// A replacement file this old that nobody holds was left by a writer that was killed. (A file
// younger than this may belong to a writer that has made it but not locked it yet.)
constexpr auto kStaleAfter = std::chrono::seconds(10);

// Removes the replacement files of the target that killed writers left behind: they would stay
// for ever. A writer holds a lock on its file until the file has taken the target's place. Only
// files of the calling account are its writers' own: in a shared folder another account's file
// of such a name (".notes.backup" beside the target "notes") is that account's, not left over.
void RemoveStaleReplacements(int folder, const std::string& prefix) {
  DIR* const listing = fdopendir(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == nullptr) return;
  const int listed = dirfd(listing);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueCharacters || name.compare(0, prefix.size(), prefix) != 0) continue;
    const UniqueFd file(openat(listed, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    if (now - modified < kStaleAfter || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    unlinkat(listed, name.c_str(), 0);
  }
  closedir(listing);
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

bool ReplacementFile::MakeNamed(mode_t mode) {
  do {
    name_ = prefix_ + UniqueCharacters();
    fd_.Reset(openat(folder_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  } while (!fd_.Valid() && errno == EEXIST);
  if (!fd_.Valid()) return FailWithErrno(), false;
  created_ = true;
  return true;
}

bool ReplacementFile::GiveName() {
  do {
    name_ = prefix_ + UniqueCharacters();
    if (NameOpenFile(fd_.Get(), folder_, name_)) {
      created_ = true;
      return true;
    }
  } while (errno == EEXIST);
  return FailWithErrno(), false;
}

ReplacementFile::~ReplacementFile() {
  if (created_ && !committed_) unlinkat(folder_, name_.c_str(), 0);
}

bool ReplacementFile::Commit(bool replace, DWORD existsCode) {
  if (fsync(fd_.Get()) != 0) return FailWithErrno(), false;
  if (!created_ && !replace) {
    // A link never replaces: the unnamed file takes the target's name only while it is free.
    if (!NameOpenFile(fd_.Get(), folder_, target_)) {
      return errno == EEXIST ? Fail(existsCode, false) : (FailWithErrno(), false);
    }
    committed_ = true;
    return fd_.Close() || (FailWithErrno(), false);
  }
  if (!created_ && !GiveName()) return false;
  if (!fd_.Close()) return FailWithErrno(), false;
  committed_ = RenameEntry(folder_, name_, folder_, target_, replace, existsCode);
  return committed_;
}

}  // namespace platform
