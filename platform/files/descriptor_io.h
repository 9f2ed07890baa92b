#pragma once
// Whole reads, writes and copies on POSIX descriptors, for the layers that work below handles.
#include <sys/types.h>

#include <cstddef>

namespace platform {

// Writes every byte, going on after short writes and interruptions. False with the last error
// set from errno (errno itself is left as the failing call set it).
bool WriteWhole(int fd, const void* data, std::size_t size);

// Reads until size bytes are in or the descriptor ends, going on after short reads and
// interruptions: the count read, or -1 with errno set (the last error is left alone).
ssize_t ReadUpTo(int fd, void* data, std::size_t size);

// Reads exactly size bytes: false when the descriptor ends or fails first (the last error is
// left alone).
bool ReadWhole(int fd, void* data, std::size_t size);

// Copies from one descriptor to the other until the end of the first. False as WriteWhole.
bool CopyDescriptor(int from, int to);

}  // namespace platform
