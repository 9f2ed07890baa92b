#pragma once
// The spooler's own folders and files under the machine root (spool files, port output). They
// hold what users printed, so only the spooler's administrators may reach them: root and the
// owner of the machine root, whose they are whoever made them.
#include <string>

#include "platform/unique_fd.h"

namespace platform::spooler {

// The folder inside the parent, made when missing; never followed through a link. A folder
// that others could enter (one an older version made) is closed to them. None with errno set.
UniqueFd OpenPrivateFolder(int parent, const std::string& name);

// A new file in the folder, for writing. A file of that name is left over from a job that
// never finished (nobody else can write the folder), so it is replaced. None with errno set.
UniqueFd CreatePrivateFile(int folder, const std::string& name);

}  // namespace platform::spooler
