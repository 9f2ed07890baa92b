/*
 * Turns an account number into its login name with the reentrant password lookup, or into the
 * number's digits when no entry is found.
 */
#include "platform/accounts/account_name.h"

#include <pwd.h>

#include "platform/codepage.h"

namespace platform {

std::wstring AccountName(uid_t account) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(account, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return Utf8ToWide(entry.pw_name);
  return std::to_wstring(account);
}

}  // namespace platform
