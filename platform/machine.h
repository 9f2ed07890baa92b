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

// Gives the open file or folder to the account that owns the machine root, with its group: an
// administrator as root is, who could not open what root made there otherwise. Changes nothing
// when the caller is not root or when it has that owner already. False with errno set when it
// could not be given.
bool GiveToMachineOwner(int fd);
// The same for the regular file or the socket at the path, but never a link's target nor a file
// of several names (one from elsewhere linked in): false with errno set for those, for a missing
// file and when it could not be given.
bool GiveToMachineOwner(const std::string& path);

// The machine's host name, UTF-8 ("localhost" when it has none).
std::string HostName();

}  // namespace platform
