/*
 * Creates and closes the server end of a named pipe held in one handle. Create closes a held pipe
 * before it tries again and again to make a new one. Close resets the handle, so a second Close
 * does nothing.
 */
#include "base/NamedPipe.h"

#include "base/exception.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/pipes/pipe.h"

namespace {
constexpr wchar_t kSource[] = L"NamedPipe.cpp";
constexpr int kCreateTries = 14;
}  // namespace

void NamedPipe::Create(const std::wstring& name, platform::DWORD openMode, platform::DWORD pipeMode,
                       platform::DWORD maxInstances, platform::DWORD outBufferSize, platform::DWORD inBufferSize,
                       platform::DWORD defaultTimeOut, const platform::SECURITY_ATTRIBUTES* securityAttributes) {
  Close();
  platform::DWORD error = platform::ERROR_SUCCESS;
  // The pauses double from 2 ms: 2, 4, and so on up to 16384 ms over the 14 tries, 32766 ms in all
  // before the last throw.
  for (int attempt = 1; attempt <= kCreateTries; ++attempt) {
    handle_ = platform::CreateNamedPipeW(name, openMode, pipeMode, maxInstances, outBufferSize, inBufferSize,
                                         defaultTimeOut, securityAttributes);
    if (handle_ != platform::INVALID_HANDLE_VALUE) return;
    // Read at once, before later calls can replace the thread's last error.
    error = platform::GetLastError();
    if (error != platform::ERROR_PIPE_BUSY && error != platform::ERROR_ACCESS_DENIED) {
      throw Win32Exception(error, 43, kSource);
    }
    platform::Sleep(1u << attempt);
  }
  // Reached only when every try failed with one of the two retried errors; the last of them is
  // reported.
  throw Win32Exception(error, 49, kSource);
}

platform::BOOL NamedPipe::Connect(platform::OVERLAPPED* overlapped) {
  return platform::ConnectNamedPipe(handle_, overlapped);
}

void NamedPipe::Close() {
  if (handle_ == platform::INVALID_HANDLE_VALUE) return;
  // Closing ends the client's connection as a disconnect would; a disconnect first would make
  // the instance listen, and a waiting client could take it in the moment before it closes.
  platform::FlushFileBuffers(handle_);
  platform::CloseHandle(handle_);
  // Marks the object as holding no pipe, so the destructor and a later Create skip the close.
  handle_ = platform::INVALID_HANDLE_VALUE;
}
