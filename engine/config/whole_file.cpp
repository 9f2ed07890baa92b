/*
 * Replaces a file so that it is never left half-written. TemporaryFile creates a new file in the
 * target's folder. ReplaceWholeFile writes the bytes, copies the old file's permissions, syncs and
 * closes the file, and renames it over the target. The destructor closes the descriptor it still
 * holds and, unless the rename succeeded, removes the temporary file, so any throw in these steps
 * leaves the target untouched and no temporary file behind.
 */
#include "engine/config/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/exception.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace {

constexpr const wchar_t* kSource = L"whole_file.cpp";
// Examples: "a/b.xml" gives "a", "b.xml" gives ".", and "/b.xml" gives "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds the temporary file until it has been renamed over the target; removes it otherwise.
class TemporaryFile {
 public:
  // mkostemp replaces the XXXXXX suffix and creates the file with owner-only permissions.
  // O_CLOEXEC keeps the descriptor from passing to programs this process starts through exec.
  explicit TemporaryFile(const std::string& target) : path_(FolderOf(target) + "/.config-XXXXXX") {
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) throw Win32Exception(platform::FailForPath(path_), 47, kSource);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    // A file that was renamed now holds the target's name, so it must not be unlinked.
    if (!renamed_) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(const std::string& bytes) const {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t put = write(fd_, data, left);
      // An interrupted write is retried. A partial write moves data forward and loops for the
      // rest.
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw Win32Exception(platform::FailWithErrno(), 65, kSource);
      data += put;
      left -= static_cast<std::size_t>(put);
    }
  }

  // A new file stays readable by its owner only (it may hold passwords); a replaced file keeps
  // the permissions its administrator gave it.
  void TakeModeOf(const std::string& target) const {
    struct stat info {};
    // Without a target there is nothing to copy, and the new file keeps its owner-only mode.
    if (stat(target.c_str(), &info) != 0) return;
    // The mask keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits.
    if (fchmod(fd_, info.st_mode & 07777) != 0) throw Win32Exception(platform::FailWithErrno(), 75, kSource);
  }

  void SyncAndClose() {
    if (fsync(fd_) != 0) throw Win32Exception(platform::FailWithErrno(), 79, kSource);
    // fd_ is cleared before close, so the destructor never closes this descriptor a second time,
    // even when close fails.
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) throw Win32Exception(platform::FailWithErrno(), 82, kSource);
  }

  void RenameOver(const std::string& target) {
    // Both paths are in one folder, so rename replaces the target in a single step.
    if (rename(path_.c_str(), target.c_str()) != 0) throw Win32Exception(platform::FailForPath(target), 86, kSource);
    renamed_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace

void ReplaceWholeFile(const std::wstring& path, const std::string& bytes) {
  std::string target;
  if (!platform::MapPath(path, target)) throw Win32Exception(118, kSource);
  TemporaryFile file(target);
  file.Write(bytes);
  // The mode is set before the sync, so it reaches the disk together with the contents.
  file.TakeModeOf(target);
  file.SyncAndClose();
  file.RenameOver(target);
}
