#pragma once
// The running program's own file.
#include <string>

#include "platform/win_types.h"

namespace platform {

// The running program's full path in Windows form (ToWindowsPath) for the null module. Returns
// its length, or 0 with the last error (ERROR_MOD_NOT_FOUND for any other module,
// ERROR_PATH_NOT_FOUND when the program lies under no drive's folder). No length limit: a long
// path is never cut short.
DWORD GetModuleFileNameW(HMODULE module, std::wstring& fileName);

// The running program's full path on this system, as GetModuleFileNameW finds it before
// giving it its Windows form: for a program that needs its own neighbours' system paths
// whatever folder drive C maps onto. Empty with the last error when it cannot be read.
std::string RunningProgramPath();

}  // namespace platform
