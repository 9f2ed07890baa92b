#pragma once
// GUIDs: new random ones, and their registry text form.
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
};

// A new random GUID (version 4). S_OK, or the failure as an HRESULT with the last error set to
// its Win32 code when the system gives no randomness.
HRESULT CoCreateGuid(GUID* guid);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": braces, upper-case hexadecimal, 38 characters.
std::wstring StringFromGUID2(const GUID& guid);

}  // namespace platform
