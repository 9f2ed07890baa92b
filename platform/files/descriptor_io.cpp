/*
 * Loops over read and write until whole buffers are moved, and retries any call that a signal
 * interrupted.
 */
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
    // After a short write, the loop moves past the bytes already written and writes the rest.
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

ssize_t ReadUpTo(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // At the end of the descriptor the shorter count is returned, not an error.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// A failure (-1) and an early end both give a count other than size.
bool ReadWhole(int fd, void* data, std::size_t size) { return ReadUpTo(fd, data, size) == static_cast<ssize_t>(size); }

bool CopyDescriptor(int from, int to) {
  // Copies in 64 KiB pieces, and writes each piece whole before the next read.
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
