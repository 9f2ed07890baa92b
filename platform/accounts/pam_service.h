#pragma once
// The machine's own PAM service, "velloran", kept in <machine root>/pam.d so that a machine
// decides how its accounts log on without changing the system's PAM set-up. By default it checks
// the system's accounts and passwords with pam_unix.
#include <string>

namespace platform {

constexpr const char* kPamServiceName = "velloran";

// <machine root>/pam.d
std::string PamServiceFolder();

// Writes the default service file when the machine has none; an existing one is kept, since an
// administrator may have changed it. False with the last error.
bool MakePamService();

// True when no account but root (or the machine's owner) can change which modules decide a
// logon: the machine root, the service folder and the service file. False with the last error
// (ERROR_FILE_NOT_FOUND without a service file, ERROR_ACCESS_DENIED when another may write).
bool IsPamServiceProtected();

}  // namespace platform
