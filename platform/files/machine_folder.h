#pragma once
// The folders the layer keeps under the machine root (kernel objects, pipes, spool files).
#include <sys/stat.h>

#include <string>

namespace platform {

// Makes the folder with exactly this mode when it is missing, whatever the umask; an existing
// folder is kept as it is. False with the last error set (3 when its parent is missing).
bool MakeFolder(const std::string& path, mode_t mode);

// True when no account but root or this process's own can write into the folder: whoever could
// write it could stand in for the objects kept there.
bool IsProtectedFolder(const struct stat& status);

}  // namespace platform
