/*
 * Writes the content into a temporary file beside the path, flushes it, and links it under the
 * path, so the path appears only with the whole content.
 */
#include "platform/files/new_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files/descriptor_io.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

bool PlaceNewFile(const std::string& path, const void* data, std::size_t size, mode_t mode) {
  // This check only skips the work; the link below still keeps a file placed after it.
  if (access(path.c_str(), F_OK) == 0) return true;
  std::string temporary = path + ".XXXXXX";
  UniqueFd fd(mkstemp(temporary.data()));
  if (fd.Get() < 0) return FailWithErrno(), false;
  // link refuses an existing name, so a file placed meanwhile is never replaced.
  const bool placed = fchmod(fd.Get(), mode) == 0 && WriteWhole(fd.Get(), data, size) && fsync(fd.Get()) == 0 &&
                      (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
  if (!placed) FailWithErrno();
  unlink(temporary.c_str());
  return placed;
}

}  // namespace platform
