/*
 * Reads a file through one window buffer. Read copies from the window when the request lies inside
 * it; otherwise Refill seeks to the position, reads a window's worth and serves its start. Skip
 * moves only the position.
 */
#include "base/buffered_file.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "platform/files/file.h"

namespace {
constexpr wchar_t kSource[] = L"buffered_file.cpp";
}  // namespace

BufferedFile::BufferedFile(const std::wstring& path, platform::DWORD desiredAccess, platform::DWORD shareMode,
                           platform::SECURITY_ATTRIBUTES* securityAttributes, platform::DWORD creationDisposition)
    : handle_(
          platform::CreateFileW(path, desiredAccess, shareMode, securityAttributes, creationDisposition, 0, nullptr)) {
  if (handle_ == platform::INVALID_HANDLE_VALUE) throw Win32Exception(11, kSource);
  window_.resize(windowSize_);
}

BufferedFile::~BufferedFile() { platform::CloseHandle(handle_); }

platform::DWORD BufferedFile::Read(void* destination, platform::DWORD length) {
  // The request is served from the window only when it ends before the window's last byte
  // (compared without overflow, so a position before the file's start never passes).
  const bool inWindow =
      windowFilled_ && position_ >= windowFirst_ && position_ <= windowLast_ && length <= windowLast_ - position_;
  if (!inWindow) return Refill(destination, length);
  std::memcpy(destination, window_.data() + (position_ - windowFirst_), length);
  position_ += length;
  return length;
}

platform::DWORD BufferedFile::Refill(void* destination, platform::DWORD length) {
  platform::LARGE_INTEGER distance;
  // A position that Skip moved before zero has wrapped to a huge unsigned value; as signed it is
  // negative, so the seek fails and throws.
  distance.QuadPart = static_cast<std::int64_t>(position_);
  if (!platform::SetFilePointerEx(handle_, distance, nullptr, platform::FILE_BEGIN)) throw Win32Exception(31, kSource);
  platform::DWORD read = 0;
  // Cleared before reading, so a failing or empty read leaves no stale window.
  windowFilled_ = false;
  if (!platform::ReadFile(handle_, window_.data(), static_cast<platform::DWORD>(windowSize_), &read, nullptr))
    throw Win32Exception(37, kSource);
  if (read == 0) return 0;  // the end of the file: an empty window holds nothing
  windowFirst_ = position_;
  windowLast_ = position_ + read - 1;
  windowFilled_ = true;
  // Asking for 50 bytes with 30 left in the file copies and returns 30.
  const platform::DWORD copied = std::min(read, length);
  std::memcpy(destination, window_.data(), copied);
  position_ += copied;
  return copied;
}

void BufferedFile::Skip(std::int64_t count) { position_ += static_cast<std::uint64_t>(count); }
