#pragma once
// The system's message texts for Win32 error codes, as the system message table gives them:
// each text ends in CR LF. A code without a text gives false.
#include <string>

#include "platform/win_types.h"

namespace platform {

bool FormatSystemMessage(DWORD code, std::wstring& text);

}  // namespace platform
