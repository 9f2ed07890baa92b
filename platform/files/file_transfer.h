#pragma once
// Copying and moving a file into an entry of an open folder: the one piece of code behind
// CopyFileW, MoveFileExW and the files delivered below an administrator's folder.
#include <string>

#include "platform/win_types.h"

namespace platform {

// The permissions of the file that appears at the target.
enum class TargetPermissions {
  kSource,      // the source's mode, as a copy on Windows keeps the source's attributes
  kNewInFolder  // those a new file made in the folder gets: the umask, or the folder's default
                // access list, and the folder's group where the folder passes its group on
};

// Copies the file at the path to the folder's entry, which appears whole or not at all and is
// never followed when it is a link (it is replaced). Without replace an existing entry fails
// with ERROR_FILE_EXISTS. False with the last error.
bool CopyIntoFolder(const std::string& from, int folder, const std::string& name, bool replace,
                    TargetPermissions permissions);

// Moves the file at the path to the folder's entry (MOVEFILE_* flags). A move to another file
// system (with MOVEFILE_COPY_ALLOWED), or of a file lent to the account the calling thread acts
// as, copies and then removes the source. False with the last error.
bool MoveIntoFolder(const std::string& from, int folder, const std::string& name, DWORD flags,
                    TargetPermissions permissions);

}  // namespace platform
