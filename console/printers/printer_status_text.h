#pragma once
// A printer's status as its properties show it.
#include <string>

#include "platform/win_types.h"

// The conditions the status reports ("Paused, Paper out"), or "Ready" when it reports none.
std::wstring PrinterStatusText(platform::DWORD status);
