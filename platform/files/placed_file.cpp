#include "platform/files/placed_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files/descriptor_io.h"
#include "platform/files/open_file_name.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr std::size_t kCopyBlock = 1 << 20;

// Copies at most mostBytes from the start of dataFd whatever its position, in the kernel where
// it can.
bool CopyFromStart(int dataFd, int to, std::uint64_t mostBytes) {
  loff_t offset = 0;
  const auto left = [&] { return std::min<std::uint64_t>(mostBytes - static_cast<std::uint64_t>(offset), kCopyBlock); };
  for (;;) {
    if (left() == 0) return true;
    const ssize_t copied = copy_file_range(dataFd, &offset, to, nullptr, left(), 0);
    if (copied == 0) return true;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buffer[65536];
  for (;;) {
    if (left() == 0) return true;
    const ssize_t got = pread(dataFd, buffer, std::min<std::uint64_t>(sizeof buffer, left()), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteWhole(to, buffer, static_cast<std::size_t>(got))) return false;
    offset += got;
  }
}

bool CopyAt(int folder, const std::string& name, int dataFd, std::uint64_t mostBytes) {
  const UniqueFd file(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
  return file.Valid() && CopyFromStart(dataFd, file.Get(), mostBytes) && fdatasync(file.Get()) == 0;
}

// Gives the placed file its name; with kKeep only a name that is free.
bool Rename(int folder, const std::string& partial, const std::string& name, ExistingName existing) {
  if (existing == ExistingName::kReplace) return renameat(folder, partial.c_str(), folder, name.c_str()) == 0;
  if (renameat2(folder, partial.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename without replacing still links without replacing.
  if (linkat(folder, partial.c_str(), folder, name.c_str(), 0) != 0) return false;
  unlinkat(folder, partial.c_str(), 0);
  return true;
}

// Places under the name what put makes of "<name>.part".
template <typename Put>
bool Place(int folder, const std::string& name, ExistingName existing, Put put) {
  const std::string partial = name + ".part";
  unlinkat(folder, partial.c_str(), 0);
  const auto fail = [&] {
    const int err = errno;
    unlinkat(folder, partial.c_str(), 0);
    errno = err;
    return false;
  };
  if (!put(partial)) return fail();
  if (!Rename(folder, partial, name, existing)) return fail();
  // The new name survives a crash only once its folder is on the disk.
  return fsync(folder) == 0;
}

}  // namespace

bool PlaceFileAt(int folder, const std::string& name, int dataFd, ExistingName existing) {
  // The file is whole already: where a name that is taken stays, it is linked under its own name
  // at once, and a name that is taken refuses the link.
  if (existing == ExistingName::kKeep && NameOpenFile(dataFd, folder, name)) return fsync(folder) == 0;
  if (existing == ExistingName::kKeep && errno == EEXIST) return false;
  return Place(folder, name, existing, [&](const std::string& partial) {
    return NameOpenFile(dataFd, folder, partial) || CopyAt(folder, partial, dataFd, UINT64_MAX);
  });
}

bool PlaceCopyAt(int folder, const std::string& name, int dataFd, std::uint64_t mostBytes, ExistingName existing) {
  return Place(folder, name, existing,
               [&](const std::string& partial) { return CopyAt(folder, partial, dataFd, mostBytes); });
}

}  // namespace platform
