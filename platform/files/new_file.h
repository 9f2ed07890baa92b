#pragma once
// Files that appear whole or not at all and never replace one that is there.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// Places a file with exactly this content and mode at the path, unless a file is there already,
// which is kept (also one that another process placed meanwhile): true in both cases. False with
// the last error, leaving nothing behind.
bool PlaceNewFile(const std::string& path, const void* data, std::size_t size, mode_t mode);

}  // namespace platform
