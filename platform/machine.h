#pragma once
// The machine: every piece of machine state lives under one folder, the machine root.
#include <sys/types.h>

#include <string>

namespace platform {

// VELLORAN_MACHINE from the environment, else /var/lib/velloran. Read on every call, so a
// test can point the process at a machine of its own.
std::string MachineRoot();

// A path inside the machine root ("pipe/velloranpipe", "spool" ...).
std::string MachinePath(const std::string& relative);

// Whether the account administers the machine: root, or the owner of the machine root.
bool IsMachineAdministrator(uid_t account);

// The machine's host name, UTF-8 ("localhost" when it has none).
std::string HostName();

}  // namespace platform
