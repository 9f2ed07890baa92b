#pragma once
// The way to a folder that an administrator named. Links on it are the administrators' own only
// where the folder that holds one can be changed by administrators alone (root and the owner of
// the machine root); any other folder on the way may be a shared one (a sticky folder such as
// /tmp, a group's drop folder), whose links another account may have planted, or swapped in for
// a folder. The kernel's own guard covers sticky folders only, and only where it is turned on.
#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Whether the folder can be changed by administrators alone: theirs, written by neither group nor
// others, and with no access-list entry that lets another account or a group write.
bool ChangedByAdministratorsAlone(int folder);

// The folders below are open only to pass through them (O_PATH): enough to open, make and stat
// what they hold, and to read their owner, mode and access list.

// The folder at the path, open; the missing folders on the way made one at a time in the one
// above when create is set. A link is followed only where the folder that holds it is changed
// by administrators alone (theirs, no write for group or others, no access-list entry that lets
// another account or a group write); elsewhere ERROR_STOPPED_ON_SYMLINK. None with the last
// error set (ERROR_PATH_NOT_FOUND for a way that is missing or holds a file).
UniqueFd OpenAdministratorsFolder(const std::string& path, bool create);

// The folder of that name in the folder, open without following a link; made first when it is
// missing and create is set. None with errno set (ELOOP or ENOTDIR for a link).
UniqueFd OpenFolderIn(int folder, const std::string& name, bool create);

}  // namespace platform
