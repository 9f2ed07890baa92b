/*
 * Fills an account's identity by name: its numbers from the password entry, then its full group
 * list.
 */
#include "platform/accounts/account_token.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"

namespace platform {

bool LookUpAccount(const std::string& name, AccountIdentity& identity) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  int error;
  // ERANGE means the buffer is too small, so it doubles and the lookup repeats; any other error
  // ends it.
  while ((error = getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (error != 0) return Fail(Win32ErrorFromErrno(error), false);
  if (found == nullptr) return Fail(ERROR_LOGON_FAILURE, false);
  identity.name = entry.pw_name;
  identity.uid = entry.pw_uid;
  identity.gid = entry.pw_gid;
  int count = 32;
  identity.groups.resize(static_cast<std::size_t>(count));
  // When the list does not fit, getgrouplist returns a negative value and sets count to the number
  // needed, so the vector grows to that and the call repeats.
  while (getgrouplist(entry.pw_name, entry.pw_gid, identity.groups.data(), &count) < 0)
    identity.groups.resize(static_cast<std::size_t>(count));
  // Trims the vector to the count of groups actually found.
  identity.groups.resize(static_cast<std::size_t>(count));
  return true;
}

}  // namespace platform
