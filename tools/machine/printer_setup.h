#pragma once
// The spooler changes that init and the printer verbs both make. Each throws ToolError with a
// clear message when the spooler refuses.
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace machine_tool {

// A port of the local monitor; its jobs go to files under the machine root.
void AddLocalPort(const std::wstring& name);

void AddDriver(const std::wstring& name, platform::DWORD version, const std::vector<std::wstring>& dependentFiles);

// An ordinary printer: queued, printing raw data through the one print processor.
void AddPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& driver);

}  // namespace machine_tool
