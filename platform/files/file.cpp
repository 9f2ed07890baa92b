/*
 * Implements the Windows file calls on POSIX descriptors. CreateFileW maps the path, turns the
 * desired access into open flags and the disposition into one or more open calls, then registers
 * the descriptor as a FileObject handle. The other calls look that handle up and work on its
 * descriptor with lseek, fstat and fchmod, setting the Windows last error from errno when they
 * fail.
 */
#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/files/file_object.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/kernel/security.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe_client.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// This mode is used for a file that is created when the security attributes grant other accounts
// nothing.
constexpr mode_t kAdministratorsOnly = 0600;

// Opens the path, creating it with the mode as the disposition asks. existed tells whether it
// was there.
UniqueFd OpenForDisposition(const std::string& path, int accessFlags, DWORD disposition, mode_t newFileMode,
                            bool& existed) {
  existed = false;
  switch (disposition) {
    case CREATE_NEW:
      // O_EXCL makes an existing file fail with EEXIST, which CreateFileW reports as
      // ERROR_FILE_EXISTS.
      return UniqueFd(open(path.c_str(), accessFlags | O_CREAT | O_EXCL, newFileMode));
    case OPEN_EXISTING:
      existed = true;
      return UniqueFd(open(path.c_str(), accessFlags));
    case TRUNCATE_EXISTING:
      existed = true;
      return UniqueFd(open(path.c_str(), accessFlags | O_TRUNC));
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Create first, so that whether the file existed is known without a race.
      for (;;) {
        UniqueFd created(open(path.c_str(), accessFlags | O_CREAT | O_EXCL, newFileMode));
        if (created.Valid() || errno != EEXIST) return created;
        UniqueFd existing(open(path.c_str(), accessFlags | (disposition == CREATE_ALWAYS ? O_TRUNC : 0)));
        if (existing.Valid() || errno != ENOENT) {
          existed = true;
          return existing;
        }
      }
    default:
      // CreateFileW rejects dispositions outside CREATE_NEW to TRUNCATE_EXISTING before this
      // point, so this branch is only a guard.
      errno = EINVAL;
      return UniqueFd();
  }
}

std::shared_ptr<FileObject> File(HANDLE handle) { return LookupHandleAs<FileObject>(handle); }

// The new position of a move; false with the last error when it cannot be reached.
bool Seek(FileObject& file, std::int64_t distance, DWORD moveMethod, std::int64_t& position) {
  // FILE_BEGIN counts from 0. With a size of 100, FILE_END and -10 give 90, while -200 gives -100
  // and ERROR_NEGATIVE_SEEK. Nothing moves until MoveTo.
  std::int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(file.Fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    base = fstat(file.Fd(), &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER, false);
  }
  if (base < 0) return FailWithErrno(), false;
  position = base + distance;
  if (position < 0) return Fail(ERROR_NEGATIVE_SEEK, false);
  return true;
}

bool MoveTo(FileObject& file, std::int64_t position) {
  return lseek(file.Fd(), position, SEEK_SET) >= 0 || (FailWithErrno(), false);
}

}  // namespace

HANDLE CreateFileW(const std::wstring& path, DWORD desiredAccess, DWORD, const SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  // Pipe paths go to the pipe client and are never mapped.
  if (IsPipePath(path)) return OpenPipeClient(path, desiredAccess, flagsAndAttributes);
  std::string posixPath;
  if (!MapPath(path, posixPath)) return INVALID_HANDLE_VALUE;

  const bool canRead = (desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  const bool canWrite = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) != 0;
  // Append without write data opens with O_APPEND; when write data is also asked for, appending is
  // not enforced.
  const bool appendOnly = !canWrite && (desiredAccess & FILE_APPEND_DATA) != 0;
  if (creationDisposition == TRUNCATE_EXISTING && !canWrite) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

  int accessFlags = O_CLOEXEC;
  // Read alone adds nothing, since O_RDONLY is 0; no data access at all gives O_PATH.
  if (canRead && (canWrite || appendOnly)) {
    accessFlags |= O_RDWR;
  } else if (canWrite || appendOnly) {
    accessFlags |= O_WRONLY;
  } else if (!canRead) {
    accessFlags |= O_PATH;  // no data access: the handle only names the file
  }
  if (appendOnly) accessFlags |= O_APPEND;

  bool existed = false;
  // The mode matters only for a file that this call creates.
  const mode_t newFileMode = GrantsOtherAccounts(security) ? kNewFileMode : kAdministratorsOnly;
  UniqueFd fd = OpenForDisposition(posixPath, accessFlags, creationDisposition, newFileMode, existed);
  if (!fd.Valid()) {
    if (errno == EEXIST) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
    FailForPath(posixPath);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // Opening a folder can succeed, read-only or with O_PATH, so it is refused here; the descriptor
  // closes when fd goes out of scope.
  if (fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);  // a folder is no file
  }
  const HANDLE handle = RegisterHandle(std::make_shared<FileObject>(std::move(fd), canRead, canWrite || appendOnly));
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // ERROR_ALREADY_EXISTS is set only for CREATE_ALWAYS and OPEN_ALWAYS on an existing file; every
  // other success clears the last error.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  const auto object = File(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit distance: high -1 and low 0xFFFFFFF0
  // give -16. Without a high part, the LONG is sign-extended.
  const std::int64_t move =
      distanceHigh != nullptr
          ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                      static_cast<std::uint32_t>(distance))
          : distance;
  std::int64_t position = 0;
  // The position is checked before the move. 0xFFFFFFFF is the failure value, so without a high
  // part nothing past 0xFFFFFFFE is accepted, and the pointer stays where it was.
  if (!Seek(*object, move, moveMethod, position)) return INVALID_SET_FILE_POINTER;
  // Without a high part the caller can only take a position that fits 32 bits.
  if (distanceHigh == nullptr && position > 0xFFFFFFFELL)
    return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (!MoveTo(*object, position)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
  const auto object = File(file);
  if (!object) return 0;
  std::int64_t position = 0;
  if (!Seek(*object, distance.QuadPart, moveMethod, position) || !MoveTo(*object, position)) return 0;
  if (newPosition != nullptr) newPosition->QuadPart = position;
  return 1;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  const auto object = File(file);
  if (!object) return 0;
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) return FailWithErrno(), 0;
  if (size != nullptr) size->QuadPart = info.st_size;
  return 1;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  const auto object = File(file);
  if (!object) return 0;
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) return FailWithErrno(), 0;
  if (creation != nullptr) *creation = FileTimeFromUnix(info.st_ctim);
  if (lastAccess != nullptr) *lastAccess = FileTimeFromUnix(info.st_atim);
  if (lastWrite != nullptr) *lastWrite = FileTimeFromUnix(info.st_mtim);
  return 1;
}

BOOL KeepFileToItsOwner(HANDLE file, bool* narrowed) {
  // It is cleared first so that every failure leaves it false.
  if (narrowed != nullptr) *narrowed = false;
  const auto object = File(file);
  if (!object) return 0;
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) return FailWithErrno(), 0;
  // With no group or other bits, the file is left alone and the call succeeds.
  if ((info.st_mode & 077) == 0) return 1;
  if (narrowed != nullptr) *narrowed = true;
  // The mask keeps the owner's bits and the setuid, setgid and sticky bits: 0644 becomes 0600, and
  // 04755 becomes 04700.
  return fchmod(object->Fd(), info.st_mode & 07700) == 0 ? 1 : (FailWithErrno(), 0);
}

bool PathNamesOpenFile(const std::wstring& path, HANDLE file) {
  const auto object = File(file);
  std::string posixPath;
  if (!object || !MapPath(path, posixPath)) return false;
  struct stat named {};
  struct stat open {};
  // stat follows links, so a link that leads to the open file also counts as naming it; the device
  // and inode pair identifies the file.
  return stat(posixPath.c_str(), &named) == 0 && fstat(object->Fd(), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace platform
