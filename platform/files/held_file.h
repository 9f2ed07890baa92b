#pragma once
// A file held by what it is rather than by its name, so that deleting it never deletes another
// file that has been given the same name meanwhile.
#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

// The file that the path names now (never through a link); none when there is none.
UniqueFd HoldFile(const std::wstring& path);

// Deletes the path only while it still names the held file. A path that names another file,
// or nothing, is left as it is: FALSE with ERROR_FILE_NOT_FOUND.
BOOL DeleteHeldFile(const std::wstring& path, const UniqueFd& held);

}  // namespace platform
