/*
 * Keeps one Win32 last-error code per thread and maps errno values to Win32 codes; FailWithErrno
 * does both for a failure path.
 */
#include "platform/last_error.h"

#include <cerrno>

namespace platform {

namespace {
// Each thread starts with its own ERROR_SUCCESS.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

DWORD Win32ErrorFromErrno(int err) {
  switch (err) {
    // An errno of 0 gives ERROR_SUCCESS, so FailWithErrno after a call that left errno at 0
    // records success.
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    // On Linux EWOULDBLOCK equals EAGAIN, so EAGAIN also gives ERROR_LOCK_VIOLATION.
    case EWOULDBLOCK:
      return ERROR_LOCK_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EPIPE:
      return ERROR_NO_DATA;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ECONNREFUSED:
      return ERROR_FILE_NOT_FOUND;
    case ECONNRESET:
    case ENOTCONN:
      return ERROR_PIPE_NOT_CONNECTED;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    case EIO:
      return ERROR_CANTWRITE;
    case ENOSYS:
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    case ELOOP:
      return ERROR_BAD_PATHNAME;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EINTR:
      return ERROR_OPERATION_ABORTED;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    // Any errno not listed above becomes ERROR_INVALID_FUNCTION.
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

DWORD FailWithErrno() {
  // Reads errno as it is now, so call this right after the failing call, before anything else can
  // change errno.
  const DWORD code = Win32ErrorFromErrno(errno);
  SetLastError(code);
  return code;
}

}  // namespace platform
