#pragma once
// A logon token: the identity of an account that has logged on, as a kernel object that a
// HANDLE names. The password never reaches it.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"

namespace platform {

struct AccountIdentity {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;  // every group of the account, its primary group included
};

class TokenObject : public KernelObject {
 public:
  explicit TokenObject(AccountIdentity identity) : identity_(std::move(identity)) {}
  const AccountIdentity& Identity() const { return identity_; }

 private:
  AccountIdentity identity_;
};

// The identity of a system account by name, with its groups. False with the last error
// (ERROR_LOGON_FAILURE for an account the system does not know).
bool LookUpAccount(const std::string& name, AccountIdentity& identity);

}  // namespace platform
