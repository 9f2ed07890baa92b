/*
 * Looks Win32 error codes up in a fixed table of the system's message texts and hands back a copy
 * that ends in CR LF. The table is built once, on the first lookup, as a map from code to a wide
 * string literal, and every later call reads that same map. A code the table lacks makes the
 * lookup return false and leaves the caller's string as it was, so the caller decides what to show
 * instead.
 */
#include "platform/system_text.h"

#include <unordered_map>

namespace platform {

namespace {

// Builds the map on its first call. A function-local static is initialized once, and C++ runs that
// initialization only once even when several threads call at the same time; the other threads wait
// for it to finish. Later calls return the same map, which is never rebuilt, so lookups need no
// lock of their own.
const std::unordered_map<DWORD, const wchar_t*>& Texts() {
  // The values are string literals, which live for the whole program, so the pointers the map
  // holds never dangle and no text is copied until a lookup assigns one. A code written twice in
  // this list keeps its first text: building from an initializer list inserts each pair, and an
  // insert never replaces a key that is already present. WAIT_TIMEOUT sits here beside the ERROR_
  // codes and gets a text in the same way.
  static const std::unordered_map<DWORD, const wchar_t*> texts = {
      {ERROR_SUCCESS, L"The operation completed successfully."},
      {ERROR_INVALID_FUNCTION, L"Incorrect function."},
      {ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified."},
      {ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified."},
      {ERROR_TOO_MANY_OPEN_FILES, L"The system cannot open the file."},
      {ERROR_ACCESS_DENIED, L"Access is denied."},
      {ERROR_INVALID_HANDLE, L"The handle is invalid."},
      {ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command."},
      {ERROR_INVALID_DATA, L"The data is invalid."},
      {ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
      {ERROR_NOT_SAME_DEVICE, L"The system cannot move the file to a different disk drive."},
      {ERROR_NOT_READY, L"The device is not ready."},
      {ERROR_SHARING_VIOLATION, L"The process cannot access the file because it is being used by another process."},
      {ERROR_LOCK_VIOLATION,
       L"The process cannot access the file because another process has locked a portion of the file."},
      {ERROR_HANDLE_EOF, L"Reached the end of the file."},
      {ERROR_NOT_SUPPORTED, L"The request is not supported."},
      {ERROR_BAD_NETPATH, L"The network path was not found."},
      {ERROR_FILE_EXISTS, L"The file exists."},
      {ERROR_INVALID_PARAMETER, L"The parameter is incorrect."},
      {ERROR_BROKEN_PIPE, L"The pipe has been ended."},
      {ERROR_DISK_FULL, L"There is not enough space on the disk."},
      {ERROR_SEM_TIMEOUT, L"The semaphore timeout period has expired."},
      {ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small."},
      {ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect."},
      {ERROR_INVALID_LEVEL, L"The system call level is not correct."},
      {ERROR_MOD_NOT_FOUND, L"The specified module could not be found."},
      {ERROR_PROC_NOT_FOUND, L"The specified procedure could not be found."},
      {ERROR_NEGATIVE_SEEK, L"An attempt was made to move the file pointer before the beginning of the file."},
      {ERROR_DIR_NOT_EMPTY, L"The directory is not empty."},
      {ERROR_NOT_LOCKED, L"The segment is already unlocked."},
      {ERROR_BAD_PATHNAME, L"The specified path is invalid."},
      {ERROR_BUSY, L"The requested resource is in use."},
      {ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists."},
      // The system's own text has an insert for the program that nothing here fills.
      {ERROR_BAD_EXE_FORMAT, L"The file is not a program that the system can run."},
      {ERROR_FILENAME_EXCED_RANGE, L"The filename or extension is too long."},
      {ERROR_PIPE_BUSY, L"All pipe instances are busy."},
      {ERROR_NO_DATA, L"The pipe is being closed."},
      {ERROR_PIPE_NOT_CONNECTED, L"No process is on the other end of the pipe."},
      {ERROR_MORE_DATA, L"More data is available."},
      {ERROR_NO_MORE_ITEMS, L"No more data is available."},
      {ERROR_DIRECTORY, L"The directory name is invalid."},
      {ERROR_NOT_OWNER, L"Attempt to release mutex not owned by caller."},
      {ERROR_UNTRUSTED_MOUNT_POINT, L"The path cannot be traversed because it contains an untrusted mount point."},
      {ERROR_STOPPED_ON_SYMLINK, L"The create operation stopped after reaching a symbolic link."},
      {ERROR_PARTIAL_COPY, L"Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
      {ERROR_PIPE_CONNECTED, L"There is a process on other end of the pipe."},
      {ERROR_PIPE_LISTENING, L"Waiting for a process to open the other end of the pipe."},
      {ERROR_OPERATION_ABORTED,
       L"The I/O operation has been aborted because of either a thread exit or an application request."},
      {ERROR_IO_INCOMPLETE, L"Overlapped I/O event is not in a signaled state."},
      {ERROR_IO_PENDING, L"Overlapped I/O operation is in progress."},
      {ERROR_NOACCESS, L"Invalid access to memory location."},
      {ERROR_INVALID_FLAGS, L"Invalid flags."},
      {ERROR_CANTOPEN, L"The configuration registry key could not be opened."},
      {ERROR_CANTREAD, L"The configuration registry key could not be read."},
      {ERROR_CANTWRITE, L"The configuration registry key could not be written."},
      {ERROR_SERVICE_REQUEST_TIMEOUT,
       L"The service did not respond to the start or control request in a timely fashion."},
      {ERROR_SERVICE_NO_THREAD, L"A thread could not be created for the service."},
      {ERROR_SERVICE_DATABASE_LOCKED, L"The service database is locked."},
      {ERROR_SERVICE_ALREADY_RUNNING, L"An instance of the service is already running."},
      {ERROR_SERVICE_DISABLED,
       L"The service cannot be started, either because it is disabled or because it has no enabled devices associated "
       L"with it."},
      {ERROR_INVALID_SERVICE_CONTROL, L"The requested control is not valid for this service."},
      {ERROR_SERVICE_DOES_NOT_EXIST, L"The specified service does not exist as an installed service."},
      {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, L"The service cannot accept control messages at this time."},
      {ERROR_SERVICE_NOT_ACTIVE, L"The service has not been started."},
      {ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, L"The service process could not connect to the service controller."},
      {ERROR_SERVICE_EXISTS, L"The specified service already exists."},
      {ERROR_NO_UNICODE_TRANSLATION,
       L"No mapping for the Unicode character exists in the target multi-byte code page."},
      {ERROR_NO_ASSOCIATION, L"No application is associated with the specified file for this operation."},
      {ERROR_NOT_FOUND, L"Element not found."},
      {ERROR_RESOURCE_TYPE_NOT_FOUND, L"The specified resource type cannot be found in the image file."},
      {ERROR_NO_SUCH_USER, L"The specified account does not exist."},
      {ERROR_LOGON_FAILURE, L"The user name or password is incorrect."},
      {ERROR_ACCOUNT_RESTRICTION,
       L"Account restrictions are preventing this user from signing in. For example: blank passwords aren't "
       L"allowed, sign-in times are limited, or a policy restriction has been enforced."},
      {ERROR_ACCOUNT_EXPIRED, L"The user's account has expired."},
      {ERROR_PASSWORD_MUST_CHANGE, L"The user's password must be changed before signing in."},
      {ERROR_NO_TOKEN, L"An attempt was made to reference a token that does not exist."},
      {ERROR_TIMEOUT, L"This operation returned because the timeout period expired."},
      {ERROR_PRINTER_DRIVER_ALREADY_INSTALLED, L"The specified printer driver is already installed."},
      {ERROR_UNKNOWN_PORT, L"The specified port is unknown."},
      {ERROR_UNKNOWN_PRINTER_DRIVER, L"The printer driver is unknown."},
      {ERROR_UNKNOWN_PRINTPROCESSOR, L"The print processor is unknown."},
      {ERROR_INVALID_PRINTER_NAME, L"The printer name is invalid."},
      {ERROR_PRINTER_ALREADY_EXISTS, L"The printer already exists."},
      {ERROR_INVALID_PRINTER_COMMAND, L"The printer command is invalid."},
      {ERROR_INVALID_DATATYPE, L"The specified datatype is invalid."},
      {ERROR_INVALID_ENVIRONMENT, L"The environment specified is invalid."},
      {ERROR_PRINTER_DRIVER_IN_USE, L"The specified printer driver is currently in use."},
      {ERROR_SPL_NO_STARTDOC, L"A StartDocPrinter call was not issued."},
      {ERROR_PRINTER_HAS_JOBS_QUEUED,
       L"The requested operation is not allowed when there are jobs queued to the printer."},
      {WAIT_TIMEOUT, L"The wait operation timed out."},
      {NTE_BAD_KEY_STATE, L"Key not valid for use in specified state."},
      {NTE_BAD_KEYSET, L"Keyset does not exist"},
  };
  // Returns a reference to the static, never a copy, so every lookup reads the table in place.
  return texts;
}

}  // namespace

// Fills text with the message for code and returns true, or returns false and leaves text
// untouched. ERROR_SUCCESS has an entry, so code 0 also gives true.
bool FormatSystemMessage(DWORD code, std::wstring& text) {
  // Both calls to Texts reach the same map, so comparing this iterator with the end of the second
  // call's result compares within one container.
  const auto found = Texts().find(code);
  // A miss is the only way false comes back. Nothing here asks the system for a text the table
  // lacks, so a code that is not listed above always gives false.
  if (found == Texts().end()) return false;
  // Assigning replaces whatever text held before instead of appending to it, so a buffer reused
  // across calls keeps nothing of an earlier message.
  text = found->second;
  // For ERROR_ACCESS_DENIED, 5, the entry gives "Access is denied." and text ends as that sentence
  // followed by CR and LF, nineteen characters in all.
  text += L"\r\n";
  return true;
}

}  // namespace platform
