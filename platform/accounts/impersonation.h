#pragma once
// Impersonation: the calling thread, and only it, acts as an account that has logged on. The
// thread's credentials change through the kernel's per-thread calls; the process and its other
// threads keep theirs. The process must run as root to impersonate.
#include "platform/win_types.h"

namespace platform {

// The calling thread acts as the token's account: its groups, group and user. A thread that
// impersonates already changes to the new account. False with the last error, the thread's
// identity unchanged.
BOOL ImpersonateLoggedOnUser(HANDLE token);

// The calling thread acts as the process again; true when it did not impersonate. False with
// the last error when the thread's own identity could not be restored: the thread must then do
// nothing more.
BOOL RevertToSelf();

// A new handle to the token the calling thread impersonates; false with ERROR_NO_TOKEN when it
// acts as the process.
BOOL OpenThreadToken(HANDLE* token);

// For the layer's own work on the machine's state (the log, the store): while it lives, an
// impersonating thread acts as the process, and afterwards as the account again. The account
// would have no right to that state, and the state is the machine's, not the account's. When
// the thread cannot change back, it ends (ExitThread): it must not go on as the process.
class ActAsProcess {
 public:
  ActAsProcess();
  ~ActAsProcess();
  ActAsProcess(const ActAsProcess&) = delete;
  ActAsProcess& operator=(const ActAsProcess&) = delete;

 private:
  HANDLE resumed_ = nullptr;
};

// In a new process between fork and exec, before it runs anything else: the child of an
// impersonating thread takes the account's identity for good (real, effective and saved ids),
// so the program runs fully as the account and can never regain the process's rights. Does
// nothing in the child of a thread that acts as the process. Only async-signal-safe calls; false
// with errno when the identity could not be taken, and the child must then not run the program.
bool TakeOnThreadAccountInChild();

}  // namespace platform
