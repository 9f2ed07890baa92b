#pragma once
// The calling thread's last error, in Win32 codes, and the one mapping from errno to them.
#include "platform/win_types.h"

namespace platform {

DWORD GetLastError();
void SetLastError(DWORD code);

// The Win32 code that stands for an errno value (EACCES -> 5, ENOENT -> 2 ...).
DWORD Win32ErrorFromErrno(int err);

// Sets the last error from errno and returns the code, for failure paths: `return FailWithErrno(), false;`
DWORD FailWithErrno();

// Sets the last error and returns the given result, so a failure path is one line.
template <typename T>
T Fail(DWORD code, T result) {
  SetLastError(code);
  return result;
}

}  // namespace platform
