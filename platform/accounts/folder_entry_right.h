#pragma once
// The right of one account to enter a folder that is closed to it, without listing or changing
// it: an entry of the folder's access control list. Rights of one account to one folder are
// counted, so that grants may nest and overlap; the entry goes with the last of them.
#include <sys/types.h>

namespace platform {

// False with errno set when the folder's list cannot be changed (a file system without access
// control lists gives EOPNOTSUPP); nothing is counted then.
bool GrantFolderEntry(int folder, uid_t account);
// False with errno set when the entry could not be removed; the grant is over all the same.
bool WithdrawFolderEntry(int folder, uid_t account);

}  // namespace platform
