#include "platform/accounts/impersonation.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/accounts/account_token.h"
#include "platform/kernel/thread.h"
#include "platform/last_error.h"

namespace platform {

namespace {

// glibc's set*id wrappers change every thread of the process; the raw calls change the calling
// thread only. Real and saved ids stay the process's, so the thread can change back.
bool SetThreadGroups(const std::vector<gid_t>& groups) {
  return syscall(SYS_setgroups, groups.size(), groups.data()) == 0;
}
bool SetThreadGroup(gid_t gid) { return syscall(SYS_setresgid, -1, gid, -1) == 0; }
bool SetThreadUser(uid_t uid) { return syscall(SYS_setresuid, -1, uid, -1) == 0; }

std::vector<gid_t> ThreadGroups() {
  const long count = syscall(SYS_getgroups, 0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
  const long read = syscall(SYS_getgroups, groups.size(), groups.data());
  groups.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return groups;
}

// What the calling thread impersonates, and its own identity to change back to.
struct ThreadIdentity {
  std::shared_ptr<TokenObject> token;  // null while the thread acts as the process
  uid_t ownUid = 0;
  gid_t ownGid = 0;
  std::vector<gid_t> ownGroups;
};

thread_local ThreadIdentity current;

// From the process's identity to the account's; on failure the thread keeps the process's.
bool Impersonate(const std::shared_ptr<TokenObject>& token) {
  const AccountIdentity& account = token->Identity();
  const uid_t ownUid = geteuid();
  const gid_t ownGid = getegid();
  std::vector<gid_t> ownGroups = ThreadGroups();
  if (!SetThreadGroups(account.groups)) return FailWithErrno(), false;
  if (!SetThreadGroup(account.gid)) {
    FailWithErrno();
    SetThreadGroups(ownGroups);
    return false;
  }
  if (!SetThreadUser(account.uid)) {
    FailWithErrno();
    SetThreadGroup(ownGid);
    SetThreadGroups(ownGroups);
    return false;
  }
  current = ThreadIdentity{token, ownUid, ownGid, std::move(ownGroups)};
  return true;
}

}  // namespace

BOOL ImpersonateLoggedOnUser(HANDLE token) {
  const auto object = LookupHandleAs<TokenObject>(token);
  if (!object) return 0;
  const std::shared_ptr<TokenObject> previous = current.token;
  if (!RevertToSelf()) return 0;
  if (Impersonate(object)) return 1;
  const DWORD error = GetLastError();
  // The thread must not go on as the process where it acted as the previous account.
  if (previous && !Impersonate(previous)) ExitThread(error);
  return Fail(error, 0);
}

BOOL RevertToSelf() {
  if (!current.token) return 1;
  // The user first: only as root again may the thread set its groups.
  if (!SetThreadUser(current.ownUid) || !SetThreadGroup(current.ownGid) || !SetThreadGroups(current.ownGroups))
    return FailWithErrno(), 0;
  current = ThreadIdentity{};
  return 1;
}

BOOL OpenThreadToken(HANDLE* token) {
  if (token == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (!current.token) return Fail(ERROR_NO_TOKEN, 0);
  *token = RegisterHandle(current.token);
  return 1;
}

ActAsProcess::ActAsProcess() {
  if (!current.token) return;
  OpenThreadToken(&resumed_);
  if (!RevertToSelf()) ExitThread(ERROR_ACCESS_DENIED);
}

ActAsProcess::~ActAsProcess() {
  if (resumed_ == nullptr) return;
  const BOOL resumed = ImpersonateLoggedOnUser(resumed_);
  CloseHandle(resumed_);
  if (!resumed) ExitThread(ERROR_ACCESS_DENIED);
}

bool TakeOnThreadAccountInChild() {
  uid_t realUid, effectiveUid, savedUid;
  gid_t realGid, effectiveGid, savedGid;
  if (syscall(SYS_getresuid, &realUid, &effectiveUid, &savedUid) != 0 ||
      syscall(SYS_getresgid, &realGid, &effectiveGid, &savedGid) != 0)
    return false;
  if (effectiveUid == realUid && effectiveGid == realGid) return true;
  return syscall(SYS_setresgid, effectiveGid, effectiveGid, effectiveGid) == 0 &&
         syscall(SYS_setresuid, effectiveUid, effectiveUid, effectiveUid) == 0;
}

}  // namespace platform
