/*
 * Turns a failed place access into text. This is the system's message, or, for a refused entry,
 * its path and owner from the calling thread's last refusal.
 */
#include "base/place_failure.h"

#include "base/exception.h"
#include "platform/files/files_below.h"
#include "platform/last_error.h"

std::wstring PlaceFailureText(platform::DWORD code) {
  if (code != platform::ERROR_UNTRUSTED_MOUNT_POINT) return GetSystemErrorText(code);
  const platform::RefusedEntry refused = platform::LastRefusedEntry();
  return refused.path + L" is not used: it belongs to the account " + refused.owner +
         L", and accounts other than the administrators may change the folder that holds it";
}

void ThrowPlaceFailure(unsigned line, const wchar_t* sourcePath) {
  // The last error is read first, before building any message can change it.
  const platform::DWORD code = platform::GetLastError();
  if (code == platform::ERROR_UNTRUSTED_MOUNT_POINT) throw Exception(PlaceFailureText(code).c_str(), line, sourcePath);
  throw Win32Exception(code, line, sourcePath);
}
