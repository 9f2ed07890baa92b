#pragma once
// The routing service as the console addresses it.
#include "platform/win_types.h"

inline constexpr const wchar_t* kServiceName = L"Velloran";
inline constexpr platform::DWORD kServiceAllAccess = 0xF003F;
