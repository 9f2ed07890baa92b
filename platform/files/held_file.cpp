#include "platform/files/held_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

namespace {

using FileKey = std::pair<dev_t, ino_t>;

std::mutex replacementsLock;
// Each held file that another has taken the place of, with the file in its place now. A held
// file stays open, so its key names no other file while it is held.
std::map<FileKey, FileKey> replacements;

bool KeyOfHeld(const UniqueFd& held, FileKey& key) {
  struct stat info {};
  if (!held.Valid() || fstat(held.Get(), &info) != 0) return false;
  key = {info.st_dev, info.st_ino};
  return true;
}

}  // namespace

UniqueFd HoldFile(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return UniqueFd();
  // Held open, the file cannot end and its identity pass to a new file while it is held.
  UniqueFd held(open(posixPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!held.Valid()) FailWithErrno();
  return held;
}

bool IsHeldFile(const struct stat& file, const UniqueFd& held) {
  FileKey key;
  if (!KeyOfHeld(held, key)) return false;
  const FileKey named{file.st_dev, file.st_ino};
  if (named == key) return true;
  const std::lock_guard<std::mutex> lock(replacementsLock);
  const auto replaced = replacements.find(key);
  return replaced != replacements.end() && replaced->second == named;
}

BOOL DeleteHeldFile(const std::wstring& path, const UniqueFd& held) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  struct stat named {};
  const bool isHeld = lstat(posixPath.c_str(), &named) == 0 && IsHeldFile(named, held);
  EndHold(held);
  if (!isHeld) return Fail(ERROR_FILE_NOT_FOUND, 0);
  // A name that is only ever made new, never renamed over, still names the held file here.
  if (unlink(posixPath.c_str()) != 0) return FailWithErrno(), 0;
  return 1;
}

void PassHold(dev_t device, ino_t replaced, ino_t replacement) {
  const FileKey from{device, replaced};
  const FileKey to{device, replacement};
  const std::lock_guard<std::mutex> lock(replacementsLock);
  // A file that replaced a held one may be replaced in its turn (nested loans).
  for (auto& [held, now] : replacements) {
    if (now == from) now = to;
  }
  replacements[from] = to;
}

void EndHold(const UniqueFd& held) {
  FileKey key;
  if (!KeyOfHeld(held, key)) return;
  const std::lock_guard<std::mutex> lock(replacementsLock);
  replacements.erase(key);
}

}  // namespace platform
