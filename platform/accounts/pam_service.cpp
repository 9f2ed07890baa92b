/*
 * Locates, creates and checks the PAM service file under the machine root. MakePamService writes a
 * default file that uses pam_unix for authentication and for account checks. IsPamServiceProtected
 * stats the root, the service folder and the file, and it accepts them only when no other account
 * can change them.
 */
#include "platform/accounts/pam_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files/machine_folder.h"
#include "platform/files/new_file.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr const char* kDefaultService =
    "# How an account logs on to run actions on this machine: by the system's own accounts and\n"
    "# passwords. An empty password never logs on.\n"
    "auth     required   pam_unix.so\n"
    "account  required   pam_unix.so\n";

std::string ServiceFile() { return PamServiceFolder() + "/" + kPamServiceName; }

// The file must be owned by root or by the process's effective user, and neither group nor others
// may write it (mode bits 022). Mode 0644 passes, 0664 fails.
bool NoOtherMayWrite(const struct stat& status) {
  return (status.st_uid == 0 || status.st_uid == geteuid()) && (status.st_mode & 022) == 0;
}

}  // namespace

std::string PamServiceFolder() { return MachinePath("pam.d"); }

bool MakePamService() {
  if (!MakeFolder(PamServiceFolder(), 0755)) return false;
  return PlaceNewFile(ServiceFile(), kDefaultService, std::strlen(kDefaultService), 0644);
}

bool IsPamServiceProtected() {
  struct stat root {};
  struct stat folder {};
  struct stat file {};
  // The file is checked first, so a missing file reports its own errno before the folders are
  // looked at.
  if (stat(ServiceFile().c_str(), &file) != 0) return FailWithErrno(), false;
  if (stat(MachineRoot().c_str(), &root) != 0 || stat(PamServiceFolder().c_str(), &folder) != 0)
    return FailWithErrno(), false;
  const bool safe =
      IsProtectedFolder(root) && IsProtectedFolder(folder) && S_ISREG(file.st_mode) && NoOtherMayWrite(file);
  // When any check fails, Fail sets ERROR_ACCESS_DENIED and returns its second argument, false.
  return safe || Fail(ERROR_ACCESS_DENIED, false);
}

}  // namespace platform
