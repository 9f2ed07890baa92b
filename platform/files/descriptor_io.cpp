#include "platform/files/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"

namespace platform {

bool WriteWhole(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailWithErrno(), false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool CopyDescriptor(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailWithErrno(), false;
    if (got == 0) return true;
    if (!WriteWhole(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace platform
