#pragma once
// The server end of a named pipe, as the port listener creates it: a pipe whose name is still
// held by an ending instance (busy, or refused to a first instance) is tried again with
// doubling pauses before the failure is thrown.
#include <string>

#include "base/noncopyable.h"
#include "platform/io.h"
#include "platform/win_types.h"

namespace platform {
struct SECURITY_ATTRIBUTES;
}

class NamedPipe : public Noncopyable {
 public:
  NamedPipe() = default;
  virtual ~NamedPipe() { Close(); }

  // Closes a pipe still held, then creates the server end with these arguments. Up to 14
  // tries; after try n failing with ERROR_PIPE_BUSY or ERROR_ACCESS_DENIED it sleeps 2^n ms
  // (also after the last). Throws Win32Exception: another error at once, the retried ones once
  // every try has failed.
  void Create(const std::wstring& name, platform::DWORD openMode, platform::DWORD pipeMode,
              platform::DWORD maxInstances, platform::DWORD outBufferSize, platform::DWORD inBufferSize,
              platform::DWORD defaultTimeOut, const platform::SECURITY_ATTRIBUTES* securityAttributes);
  // ConnectNamedPipe's result; the caller reads the last error.
  platform::BOOL Connect(platform::OVERLAPPED* overlapped);
  // Flushes and closes a held pipe, which ends its connection; nothing when none is held.
  void Close();

  platform::HANDLE Get() const { return handle_; }

 private:
  platform::HANDLE handle_ = platform::INVALID_HANDLE_VALUE;
};
