/*
 * Wraps an owned descriptor as an I/O object. Read, Write and Flush each first check the access
 * fixed at construction, then work on the descriptor and report any failure as a Windows last
 * error.
 */
#include "platform/files/file_object.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/descriptor_io.h"
#include "platform/last_error.h"

namespace platform {

FileObject::FileObject(UniqueFd fd, bool canRead, bool canWrite)
    : fd_(std::move(fd)), canRead_(canRead), canWrite_(canWrite) {}

BOOL FileObject::Read(void* buffer, DWORD size, DWORD* read) {
  // The count is zeroed first, so a caller sees 0 even when access is refused.
  if (read != nullptr) *read = 0;
  if (!canRead_) return Fail(ERROR_ACCESS_DENIED, 0);
  // A file read stops short only at the end of the file.
  const ssize_t got = ReadUpTo(fd_.Get(), buffer, size);
  if (got < 0) return FailWithErrno(), 0;
  if (read != nullptr) *read = static_cast<DWORD>(got);
  return 1;
}

BOOL FileObject::Write(const void* data, DWORD size, DWORD* written) {
  if (written != nullptr) *written = 0;
  if (!canWrite_) return Fail(ERROR_ACCESS_DENIED, 0);
  DWORD done = 0;
  // A write may store fewer bytes than asked, so this loops from the offset reached. For example,
  // with size 10 and a first write of 4, the next write asks for 6 from offset 4.
  while (done < size) {
    const ssize_t put = ::write(fd_.Get(), static_cast<const char*>(data) + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      // On failure the count still reports the bytes already written.
      if (written != nullptr) *written = done;
      return FailWithErrno(), 0;
    }
    done += static_cast<DWORD>(put);
  }
  if (written != nullptr) *written = done;
  return 1;
}

BOOL FileObject::Flush() {
  if (!canWrite_) return Fail(ERROR_ACCESS_DENIED, 0);
  return fsync(fd_.Get()) == 0 ? 1 : (FailWithErrno(), 0);
}

}  // namespace platform
