#pragma once
// The client end of a named pipe, opened through CreateFileW with a "\\.\pipe\NAME" path.
#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

HANDLE OpenPipeClient(const std::wstring& pipePath, DWORD desiredAccess, DWORD flagsAndAttributes);

// Connects to a pipe's socket path and takes an instance of the pipe (pipe_opening.h): the
// connected socket, blocking, with messageType telling the pipe's type; or none with the error:
// ERROR_FILE_NOT_FOUND when nothing serves the name, ERROR_PIPE_BUSY when every instance is
// taken, another for a socket that cannot be reached.
UniqueFd OpenPipeInstance(const std::string& socketPath, bool& messageType, DWORD& error);

}  // namespace platform
