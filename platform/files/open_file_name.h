#pragma once
// A name for a file that is open, also for one made without a name (O_TMPFILE).
#include <string>

namespace platform {

// Gives the open file the name in the folder, as a new link; a name that is taken is never
// replaced. False with errno set (EEXIST when the name is taken).
bool NameOpenFile(int fd, int folder, const std::string& name);

}  // namespace platform
