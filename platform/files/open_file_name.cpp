#include "platform/files/open_file_name.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::string DescriptorName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool NameOpenFile(int fd, int folder, const std::string& name) {
  // Through the process's own view of the descriptor: linking an unnamed file by descriptor
  // (AT_EMPTY_PATH) needs a capability that the account may not have.
  return linkat(AT_FDCWD, DescriptorName(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace platform
