#include "platform/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/accounts/file_loan.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/file.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
// A temporary file may hold what a user printed: it is its maker's alone.
constexpr mode_t kMakersOnly = 0600;

bool MapBoth(const std::wstring& from, const std::wstring& to, std::string& posixFrom, std::string& posixTo) {
  return MapPath(from, posixFrom) && MapPath(to, posixTo);
}

bool SyncFolder(const std::string& folder) {
  const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid()) return FailWithErrno(), false;
  return fsync(fd.Get()) == 0 || (FailWithErrno(), false);
}

// Renames; without replace an existing target fails with the given code.
bool Rename(const std::string& from, const std::string& to, bool replace, DWORD existsCode) {
  const int result = replace ? rename(from.c_str(), to.c_str())
                             : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result == 0) return true;
  const int err = errno;
  if (err == EEXIST) return Fail(existsCode, false);
  // The missing one may be the source or the target's folder.
  struct stat info {};
  const bool sourceMissing = err == ENOENT && lstat(from.c_str(), &info) != 0;
  errno = err;
  FailForPath(sourceMissing ? from : to);
  return false;
}

// The replacement files of a target are named "." + its name + "." + six characters.
constexpr std::size_t kUniqueCharacters = 6;
// A replacement file this old that nobody holds was left by a writer that was killed. (A file
// younger than this may belong to a writer that has made it but not locked it yet.)
constexpr auto kStaleAfter = std::chrono::seconds(10);

// Removes the replacement files of the target that killed writers left behind: they would stay
// for ever. A writer holds a lock on its file until the file has taken the target's place.
void RemoveStaleReplacements(const std::string& folder, const std::string& prefix) {
  DIR* const listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kUniqueCharacters || name.compare(0, prefix.size(), prefix) != 0) continue;
    const UniqueFd file(openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.Valid() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    if (now - modified < kStaleAfter || flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    unlinkat(folderFd, name.c_str(), 0);
  }
  closedir(listing);
}

// A new file beside a target that takes the target's place in one rename, so that the target
// never holds a partial file. It is removed when it does not get there.
class ReplacementFile {
 public:
  // The new file is readable by its owner only. Valid() is false with the last error set.
  explicit ReplacementFile(const std::string& target) : target_(target) {
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix = "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
    RemoveStaleReplacements(folder, prefix);
    path_ = (slash == std::string::npos ? "" : folder) + prefix + std::string(kUniqueCharacters, 'X');
    fd_.Reset(mkostemp(path_.data(), O_CLOEXEC));
    created_ = fd_.Valid();
    if (!created_) {
      FailForPath(path_);
      return;
    }
    // Held through the rename (the write descriptor is closed before it), so that no other
    // writer takes this file for one a killed writer left.
    flock(fd_.Get(), LOCK_EX);
    held_.Reset(dup(fd_.Get()));
  }
  ~ReplacementFile() {
    if (created_ && !committed_) unlink(path_.c_str());
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Valid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }

  // Flushes and closes the new file and renames it over the target (replace), or onto a target
  // that must not exist (existsCode otherwise). False with the last error; the target is then
  // as it was.
  bool Commit(bool replace, DWORD existsCode) {
    if (fsync(fd_.Get()) != 0 || !fd_.Close()) return FailWithErrno(), false;
    committed_ = Rename(path_, target_, replace, existsCode);
    return committed_;
  }

 private:
  std::string target_;
  std::string path_;
  UniqueFd fd_;
  UniqueFd held_;  // keeps the lock after fd_ is closed
  bool created_ = false;
  bool committed_ = false;
};

bool CopyWhole(const std::string& from, const std::string& to, bool failIfExists) {
  const UniqueFd source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.Valid()) return FailForPath(from), false;
  struct stat info {};
  if (fstat(source.Get(), &info) != 0 || S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, false);
  ReplacementFile copy(to);
  return copy.Valid() && CopyDescriptor(source.Get(), copy.Fd()) &&
         (fchmod(copy.Fd(), info.st_mode & 07777) == 0 || (FailWithErrno(), false)) &&
         copy.Commit(!failIfExists, ERROR_FILE_EXISTS);
}

// The source of a move, once copied: removed by the thread, or by its lender when it is a file
// lent to the account the thread acts as.
bool RemoveMovedSource(const std::string& from) {
  if (unlink(from.c_str()) == 0) return true;
  if ((errno == EACCES || errno == EPERM) && IsLentToCallingThread(from)) return RemoveLentFile(from);
  return FailForPath(from), false;
}

}  // namespace

BOOL DeleteFileW(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  if (unlink(posixPath.c_str()) != 0) return FailForPath(posixPath), 0;
  return 1;
}

BOOL MoveFileW(const std::wstring& existingPath, const std::wstring& newPath) {
  return MoveFileExW(existingPath, newPath, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(const std::wstring& existingPath, const std::wstring& newPath, DWORD flags) {
  if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0)
    return Fail(ERROR_INVALID_PARAMETER, 0);
  std::string from, to;
  if (!MapBoth(existingPath, newPath, from, to)) return 0;
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  if (!Rename(from, to, replace, ERROR_ALREADY_EXISTS)) {
    // Another file system, or a file lent to the account the thread acts as, whose folder is not
    // the account's to change: copy, then remove the source.
    const DWORD error = GetLastError();
    const bool copy = (error == ERROR_NOT_SAME_DEVICE && (flags & MOVEFILE_COPY_ALLOWED) != 0) ||
                      (error == ERROR_ACCESS_DENIED && IsLentToCallingThread(from));
    if (!copy || !CopyWhole(from, to, !replace) || !RemoveMovedSource(from)) return 0;
  }
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolder(FolderOf(to))) return 0;
  return 1;
}

BOOL CopyFileW(const std::wstring& existingPath, const std::wstring& newPath, BOOL failIfExists) {
  std::string from, to;
  if (!MapBoth(existingPath, newPath, from, to)) return 0;
  return CopyWhole(from, to, failIfExists != 0) ? 1 : 0;
}

BOOL ReplaceFileContents(const std::wstring& path, std::string_view contents) {
  std::string target;
  if (!MapPath(path, target)) return 0;
  ReplacementFile file(target);
  if (!file.Valid()) return 0;
  // A replaced file keeps the permissions its administrator gave it; a new one stays readable
  // by its owner only, as it may hold passwords.
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && fchmod(file.Fd(), info.st_mode & 07777) != 0) return FailWithErrno(), 0;
  if (!WriteWhole(file.Fd(), contents.data(), contents.size()) || !file.Commit(true, ERROR_ALREADY_EXISTS)) return 0;
  return SyncFolder(FolderOf(target)) ? 1 : 0;
}

BOOL CreateDirectoryW(const std::wstring& path, const SECURITY_ATTRIBUTES*) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  if (mkdir(posixPath.c_str(), kNewFolderMode) == 0) return 1;
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND, 0);
  return FailWithErrno(), 0;
}

BOOL RemoveDirectoryW(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  if (rmdir(posixPath.c_str()) == 0) return 1;
  if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY, 0);
  return FailForPath(posixPath), 0;
}

DWORD GetFileAttributesW(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return INVALID_FILE_ATTRIBUTES;
  struct stat info {};
  if (stat(posixPath.c_str(), &info) != 0) return FailForPath(posixPath), INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL FlushFolderOf(const std::wstring& path) {
  std::string posixPath;
  return MapPath(path, posixPath) && SyncFolder(FolderOf(posixPath)) ? 1 : 0;
}

unsigned GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix, unsigned unique,
                          std::wstring& tempFileName) {
  constexpr unsigned kNumbers = 0xFFFF;
  std::wstring stem = folder;
  if (!stem.empty() && stem.back() != L'\\' && stem.back() != L'/') stem += L'\\';
  stem += prefix.substr(0, 3);
  const auto nameOf = [&](unsigned number) {
    wchar_t hex[8];
    std::swprintf(hex, 8, L"%X", number);
    return stem + hex + L".TMP";
  };
  if (unique != 0) {
    tempFileName = nameOf(unique & kNumbers);
    return unique & kNumbers;
  }
  if (!folder.empty()) {
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return Fail(ERROR_DIRECTORY, 0u);
  }
  std::random_device random;
  const unsigned start = random() % kNumbers;
  for (unsigned i = 0; i < kNumbers; ++i) {
    const unsigned number = (start + i) % kNumbers + 1;
    const std::wstring name = nameOf(number);
    std::string posixName;
    if (!MapPath(name, posixName)) return 0;
    const UniqueFd file(open(posixName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMakersOnly));
    if (file.Valid()) {
      tempFileName = name;
      SetLastError(ERROR_SUCCESS);
      return number;
    }
    if (errno != EEXIST) return FailForPath(posixName), 0u;
  }
  return Fail(ERROR_FILE_EXISTS, 0u);
}

}  // namespace platform
