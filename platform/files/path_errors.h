#pragma once
// The Win32 error for a failed call on a mapped path: errno's code, except that a missing
// entry whose folder is missing too is ERROR_PATH_NOT_FOUND, as Windows tells the two apart.
#include <string>

#include "platform/win_types.h"

namespace platform {

// Sets the last error from errno for the path and returns the code.
DWORD FailForPath(const std::string& posixPath);

}  // namespace platform
