#pragma once
// The access with which the console opens the routing service: all access, as it has always
// asked for it.
#include "platform/win_types.h"

inline constexpr platform::DWORD kServiceAllAccess = 0xF003F;
