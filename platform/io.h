#pragma once
// Reading and writing through handles. Files, pipes and other streams are IoObjects; ReadFile
// and WriteFile dispatch to them by handle, so callers use one set of calls for all of them.
#include <cstdint>

#include "platform/handle.h"

namespace platform {

struct OVERLAPPED {
  std::uintptr_t Internal = 0;      // status of the operation (ERROR_IO_PENDING while it runs)
  std::uintptr_t InternalHigh = 0;  // bytes transferred
  DWORD Offset = 0;
  DWORD OffsetHigh = 0;
  HANDLE hEvent = nullptr;  // set when the operation completes
};

class IoObject : public KernelObject {
 public:
  // Each sets the last error and returns 0 on failure, as the Win32 calls do.
  virtual BOOL Read(void* buffer, DWORD size, DWORD* read) = 0;
  virtual BOOL Write(const void* data, DWORD size, DWORD* written) = 0;
  virtual BOOL Flush() { return 1; }
  // Overlapped forms: the default runs the operation at once and completes the record.
  virtual BOOL ReadOverlapped(void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
  virtual BOOL WriteOverlapped(const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped);
  // Completes an overlapped operation that returned ERROR_IO_PENDING.
  virtual BOOL GetOverlappedResult(OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);
  virtual BOOL CancelIo() { return 1; }
  // The descriptor that a started process gets where this object is one of its standard
  // handles; -1 for an object that has none.
  virtual int StandardHandleFd() const { return -1; }
};

BOOL ReadFile(HANDLE handle, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE handle, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped);
BOOL FlushFileBuffers(HANDLE handle);
BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);
BOOL CancelIo(HANDLE handle);

// Marks an overlapped record complete and sets its event (implemented with the events).
void CompleteOverlapped(OVERLAPPED* overlapped, DWORD error, DWORD transferred);

}  // namespace platform
