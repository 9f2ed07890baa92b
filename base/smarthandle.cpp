#include "base/smarthandle.h"

#include "platform/handle.h"

SmartHandle::SmartHandle() : handle_(platform::INVALID_HANDLE_VALUE) {}

SmartHandle::SmartHandle(platform::HANDLE handle) : handle_(handle) {}

SmartHandle::~SmartHandle() {
  if (IsValid()) platform::CloseHandle(handle_);
  handle_ = platform::INVALID_HANDLE_VALUE;
}

void SmartHandle::Reset(platform::HANDLE handle) {
  if (handle == handle_) return;  // closing it would leave this owner holding a closed handle
  if (IsValid()) platform::CloseHandle(handle_);
  handle_ = handle;
}
