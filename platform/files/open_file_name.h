#pragma once
// A name for a file that is open, also for one made without a name (O_TMPFILE).
#include <string>

namespace platform {

// The name through which this process reaches the open file ("/proc/self/fd/N"): it serves the
// calls that take a name where a descriptor will not do (a descriptor that only passes through
// a folder reads no access list).
std::string DescriptorName(int fd);

// Gives the open file the name in the folder, as a new link; a name that is taken is never
// replaced. False with errno set (EEXIST when the name is taken).
bool NameOpenFile(int fd, int folder, const std::string& name);

}  // namespace platform
