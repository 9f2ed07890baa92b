#pragma once
// The client end of a named pipe, opened through CreateFileW with a "\\.\pipe\NAME" path.
#include <string>

#include "platform/win_types.h"

namespace platform {

HANDLE OpenPipeClient(const std::wstring& pipePath, DWORD desiredAccess, DWORD flagsAndAttributes);

}  // namespace platform
