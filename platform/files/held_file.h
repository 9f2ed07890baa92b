#pragma once
// A file held by what it is rather than by its name, so that deleting it never deletes another
// file that has been given the same name meanwhile.
#include <sys/stat.h>

#include <string>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

// The file that the path names now (never through a link); none when there is none.
UniqueFd HoldFile(const std::wstring& path);

// Deletes the path only while it still names the held file (or what took its place, below), and
// ends the hold. A path that names another file, or nothing, is left as it is: FALSE with
// ERROR_FILE_NOT_FOUND.
BOOL DeleteHeldFile(const std::wstring& path, const UniqueFd& held);

// Whether the file (its status) is the held file, or the file that took its place under its
// name (below).
bool IsHeldFile(const struct stat& file, const UniqueFd& held);

// A file of the device that another took the place of under its name, in one rename (a lent file
// given back as a copy of itself, platform/accounts/file_loan.h): whoever holds it holds the
// replacement from then on, in this process.
void PassHold(dev_t device, ino_t replaced, ino_t replacement);

// The holder is done with the file: what took its place is no longer looked for.
void EndHold(const UniqueFd& held);

}  // namespace platform
