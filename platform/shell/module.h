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

}  // namespace platform
