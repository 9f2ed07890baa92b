#pragma once
// Whole writes and copies on POSIX descriptors, for the layers that work below handles.
#include <cstddef>

namespace platform {

// Writes every byte, going on after short writes and interruptions. False with the last error
// set from errno (errno itself is left as the failing call set it).
bool WriteWhole(int fd, const void* data, std::size_t size);

// Copies from one descriptor to the other until the end of the first. False as WriteWhole.
bool CopyDescriptor(int from, int to);

}  // namespace platform
