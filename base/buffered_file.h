#pragma once
// A read-only file read through a window of 100000 bytes, for reading a byte at a time with
// one system call per window.
#include <cstdint>
#include <string>
#include <vector>

#include "base/noncopyable.h"
#include "platform/kernel/security.h"
#include "platform/win_types.h"

class BufferedFile : public Noncopyable {
 public:
  // CreateFileW with these, no flags and no template. Throws Win32Exception when it fails.
  BufferedFile(const std::wstring& path, platform::DWORD desiredAccess, platform::DWORD shareMode,
               platform::SECURITY_ATTRIBUTES* securityAttributes, platform::DWORD creationDisposition);
  ~BufferedFile();

  // Copies up to length bytes from the read position and returns how many; 0 at the end of
  // the file. Throws Win32Exception when the file cannot be read, also for a position before
  // the start of the file.
  platform::DWORD Read(void* destination, platform::DWORD length);
  // Moves the read position by count bytes, back when it is negative.
  void Skip(std::int64_t count);

 private:
  platform::DWORD Refill(void* destination, platform::DWORD length);

  platform::HANDLE handle_;
  std::uint64_t windowFirst_ = 0;  // the window holds the bytes from first to last, inclusive,
  std::uint64_t windowLast_ = 0;   // once a refill has read any
  std::uint64_t position_ = 0;
  std::vector<unsigned char> window_;
  std::size_t windowSize_ = 100000;
  bool windowFilled_ = false;
};
