#pragma once
// Failures of the spooler calls of the printer verbs, as the tool reports them.
#include <string>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

// Throws ToolError: what failed, then the system's text for the calling thread's last error.
[[noreturn]] inline void SpoolerFailure(const std::string& what) {
  const platform::DWORD code = platform::GetLastError();
  throw ToolError{what + ": " + platform::WideToUtf8(GetSystemErrorText(code)) + " (" + std::to_string(code) + ")"};
}

}  // namespace machine_tool
