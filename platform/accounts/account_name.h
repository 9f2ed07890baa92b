#pragma once
// The name of a system account, as messages and job fields show it.
#include <sys/types.h>

#include <string>

namespace platform {

// The account's login name; its number when the system knows no name for it.
std::wstring AccountName(uid_t account);

}  // namespace platform
