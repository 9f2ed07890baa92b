#pragma once
// Why writing or reading a place below an administrator's folder failed, in the words the job's
// log gives it: an entry that another account owns is named with its owner, so that the
// administrator knows what to remove and whom to ask.
#include <string>

#include "platform/win_types.h"

// The system's text for the code; for ERROR_UNTRUSTED_MOUNT_POINT the entry that the calling
// thread's last call on a place refused, and its owner.
std::wstring PlaceFailureText(platform::DWORD code);

// Throws the calling thread's last error from the throw site: an Exception of PlaceFailureText
// for a refused entry, else a Win32Exception.
[[noreturn]] void ThrowPlaceFailure(unsigned line, const wchar_t* sourcePath);
