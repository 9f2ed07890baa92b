#pragma once
// The processes that bring a port its jobs: those that the spooler names as handing a printing
// job of the port's first printer to it. The port's pipe answers them before connections that
// bring no job, however many those are.
#include <functional>
#include <string>

#include "platform/win_types.h"

// Whether the process hands the port (its pipe's name) a job now; false when that cannot be read.
std::function<bool(platform::DWORD processId)> PortSenders(std::wstring pipeName);
