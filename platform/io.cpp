/*
 * Routes read, write, flush, overlapped-result and cancel calls by handle to the IoObject that the
 * handle names. A handle that is unknown, or that names some other kind of object, fails with
 * ERROR_INVALID_HANDLE. The default overlapped forms run the plain operation at once and record
 * its status and byte count in the OVERLAPPED record. GetOverlappedResult then only reads that
 * record back.
 */
#include "platform/io.h"

#include "platform/last_error.h"

namespace platform {

namespace {

// Null both for an unknown handle and for one naming a non-IoObject; LookupHandleAs sets the last
// error in both cases.
std::shared_ptr<IoObject> Stream(HANDLE handle) { return LookupHandleAs<IoObject>(handle); }

}  // namespace

BOOL IoObject::ReadOverlapped(void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) {
  DWORD done = 0;
  const BOOL ok = Read(buffer, size, &done);
  if (read != nullptr) *read = done;
  // The last error is read only on failure. CompleteOverlapped restores it after signalling the
  // event, so the failed read still reports its own error.
  CompleteOverlapped(overlapped, ok ? ERROR_SUCCESS : GetLastError(), done);
  return ok;
}

BOOL IoObject::WriteOverlapped(const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
  DWORD done = 0;
  const BOOL ok = Write(data, size, &done);
  if (written != nullptr) *written = done;
  CompleteOverlapped(overlapped, ok ? ERROR_SUCCESS : GetLastError(), done);
  return ok;
}

// The wait flag is ignored, because the default forms have already completed the record when they
// return.
BOOL IoObject::GetOverlappedResult(OVERLAPPED* overlapped, DWORD* transferred, BOOL) {
  if (transferred != nullptr) *transferred = static_cast<DWORD>(overlapped->InternalHigh);
  const auto status = static_cast<DWORD>(overlapped->Internal);
  // A stored failure status becomes the last error again. For example, a write that failed records
  // its error in Internal, and this returns 0 with that same error.
  return status == ERROR_SUCCESS ? 1 : Fail(status, 0);
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) {
  const auto stream = Stream(handle);
  if (!stream) return 0;
  // A null record picks the plain, synchronous call.
  return overlapped ? stream->ReadOverlapped(buffer, size, read, overlapped) : stream->Read(buffer, size, read);
}

BOOL WriteFile(HANDLE handle, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
  const auto stream = Stream(handle);
  if (!stream) return 0;
  return overlapped ? stream->WriteOverlapped(data, size, written, overlapped) : stream->Write(data, size, written);
}

BOOL FlushFileBuffers(HANDLE handle) {
  const auto stream = Stream(handle);
  return stream ? stream->Flush() : 0;
}

BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
  const auto stream = Stream(handle);
  return stream ? stream->GetOverlappedResult(overlapped, transferred, wait) : 0;
}

BOOL CancelIo(HANDLE handle) {
  const auto stream = Stream(handle);
  return stream ? stream->CancelIo() : 0;
}

}  // namespace platform
