/*
 * Implements Windows path functions over POSIX calls. Each maps its Windows path with MapPath,
 * makes the call and turns errno into the Windows last error. Moves and copies first open the
 * target's folder and hand the entry name to the shared transfer code. ReplaceFileContents builds
 * a replacement file in that folder and commits it over the target. GetTempFileNameW tries
 * numbered names by exclusive creation.
 */
#include "platform/files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/files/descriptor_io.h"
#include "platform/files/file.h"
#include "platform/files/file_transfer.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/files/replacement_file.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// For example, a umask of 022 turns 0777 into 0755.
constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask
// A temporary file may hold what a user printed: it is its maker's alone.
constexpr mode_t kMakersOnly = 0600;

bool MapBoth(const std::wstring& from, const std::wstring& to, std::string& posixFrom, std::string& posixTo) {
  // The second path is mapped only when the first maps, so the last error is from the first
  // failure.
  return MapPath(from, posixFrom) && MapPath(to, posixTo);
}

// The target's folder, open, and the target's name in it. A missing source is reported before a
// missing folder, as a rename would.
bool OpenTargetFolder(const std::string& from, const std::string& to, UniqueFd& folder, std::string& name) {
  const std::string folderPath = FolderOf(to);
  folder.Reset(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The name is the text after the last slash, so "/a/b.txt" gives "b.txt". With no slash, npos +
  // 1 wraps to 0 and the whole string is the name.
  name = to.substr(to.find_last_of('/') + 1);
  if (folder.Valid()) return true;
  // Only a missing or non-folder parent leads to the source check; other errors are reported as
  // they are.
  if (errno != ENOENT && errno != ENOTDIR) return FailWithErrno(), false;
  struct stat info {};
  // ReplaceFileContents passes an empty source, which skips this check.
  if (!from.empty() && lstat(from.c_str(), &info) != 0) return FailForPath(from), false;
  return Fail(ERROR_PATH_NOT_FOUND, false);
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
  std::string from, to, name;
  UniqueFd folder;
  if (!MapBoth(existingPath, newPath, from, to) || !OpenTargetFolder(from, to, folder, name)) return 0;
  return MoveIntoFolder(from, folder.Get(), name, flags, TargetPermissions::kSource) ? 1 : 0;
}

BOOL CopyFileW(const std::wstring& existingPath, const std::wstring& newPath, BOOL failIfExists) {
  std::string from, to, name;
  UniqueFd folder;
  if (!MapBoth(existingPath, newPath, from, to) || !OpenTargetFolder(from, to, folder, name)) return 0;
  // failIfExists is inverted into the replace flag, so TRUE means an existing target is kept.
  return CopyIntoFolder(from, folder.Get(), name, failIfExists == 0, TargetPermissions::kSource) ? 1 : 0;
}

BOOL ReplaceFileContents(const std::wstring& path, std::string_view contents) {
  std::string target, name;
  UniqueFd folder;
  if (!MapPath(path, target) || !OpenTargetFolder(std::string(), target, folder, name)) return 0;
  ReplacementFile file(folder.Get(), name, kMakersOnly);
  if (!file.Valid()) return 0;
  // A replaced file keeps the permissions its administrator gave it; a new one stays readable
  // by its owner only, as it may hold passwords.
  struct stat info {};
  // This runs only when the target exists. fstatat follows a link here, and all 07777 bits go onto
  // the replacement before any contents are written.
  if (fstatat(folder.Get(), name.c_str(), &info, 0) == 0 && fchmod(file.Fd(), info.st_mode & 07777) != 0)
    return FailWithErrno(), 0;
  // Commit(true, ...) lets the replacement take the place of an existing target.
  if (!WriteWhole(file.Fd(), contents.data(), contents.size()) || !file.Commit(true, ERROR_ALREADY_EXISTS)) return 0;
  return fsync(folder.Get()) == 0 ? 1 : (FailWithErrno(), 0);
}

BOOL CreateDirectoryW(const std::wstring& path, const SECURITY_ATTRIBUTES*) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  if (mkdir(posixPath.c_str(), kNewFolderMode) == 0) return 1;
  // ENOENT means the parent is missing. Every other error, EEXIST included, goes through the errno
  // mapping.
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
  // stat follows links, so a link reports its target's attributes.
  if (stat(posixPath.c_str(), &info) != 0) return FailForPath(posixPath), INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // The file is read-only only when no write bit is set. Mode 0444 gives READONLY; 0644 does not.
  return FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL FlushFolderOf(const std::wstring& path) {
  std::string posixPath;
  if (!MapPath(path, posixPath)) return 0;
  const UniqueFd folder(open(FolderOf(posixPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid() || fsync(folder.Get()) != 0) return FailWithErrno(), 0;
  return 1;
}

unsigned GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix, unsigned unique,
                          std::wstring& tempFileName) {
  // Names use the numbers 1 to 0xFFFF.
  constexpr unsigned kNumbers = 0xFFFF;
  std::wstring stem = folder;
  // A separator is added only to a non-empty folder that lacks one.
  if (!stem.empty() && stem.back() != L'\\' && stem.back() != L'/') stem += L'\\';
  stem += prefix.substr(0, 3);
  const auto nameOf = [&](unsigned number) {
    wchar_t hex[8];
    // The hex is uppercase and unpadded: 255 gives "FF", so "C:\tmp" with prefix "abc" gives
    // "C:\tmp\abcFF.TMP".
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
  // Seeded once per thread: a new random device for every name would cost more than the name.
  thread_local std::minstd_rand random{std::random_device{}()};
  // The start lies in 0..0xFFFE, which spreads names chosen by separate threads.
  const unsigned start = random() % kNumbers;
  for (unsigned i = 0; i < kNumbers; ++i) {
    // The number wraps through 1..0xFFFF, so each is tried once. For example, start 0xFFFE tries
    // 0xFFFF, then 1.
    const unsigned number = (start + i) % kNumbers + 1;
    const std::wstring name = nameOf(number);
    std::string posixName;
    if (!MapPath(name, posixName)) return 0;
    // O_EXCL fails with EEXIST for a taken name, so a returned name was new. The file closes at
    // once but stays on disk.
    const UniqueFd file(open(posixName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMakersOnly));
    if (file.Valid()) {
      tempFileName = name;
      SetLastError(ERROR_SUCCESS);
      return number;
    }
    // Any error other than a taken name stops the search.
    if (errno != EEXIST) return FailForPath(posixName), 0u;
  }
  return Fail(ERROR_FILE_EXISTS, 0u);
}

}  // namespace platform
