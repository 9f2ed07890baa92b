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

// Gives a file (never a link's target) that root made in the machine root to the account that
// owns the root, an administrator as root is, who could not open it otherwise. Changes nothing
// when the caller is not root, when root owns the machine root, when the file is the owner's
// already, or when it is missing.
void GiveToMachineOwner(const std::string& path);

// The machine's host name, UTF-8 ("localhost" when it has none).
std::string HostName();

}  // namespace platform
