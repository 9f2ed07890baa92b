#pragma once
// The client end of a named pipe, opened through CreateFileW with a "\\.\pipe\NAME" path.
#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

HANDLE OpenPipeClient(const std::wstring& pipePath, DWORD desiredAccess, DWORD flagsAndAttributes);

// Connects a new Unix domain socket of the given type (SOCK_NONBLOCK may be added) to a pipe's
// socket path: the connected socket, or none with errno set.
UniqueFd ConnectPipeSocket(const std::string& socketPath, int type);

}  // namespace platform
