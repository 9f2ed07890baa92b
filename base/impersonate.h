#pragma once
// The scope in which the calling thread acts as a logged-on account. It lives on the stack of
// the thread that does the account's work and ends before that thread does anything else.
#include "base/noncopyable.h"
#include "platform/win_types.h"

class User;

class Impersonate : public Noncopyable {
 public:
  // Throws Win32Exception when the thread cannot act as the account.
  explicit Impersonate(const User& user);
  // The thread acts again as it did before: as the account of an enclosing scope, else as the
  // process. A thread that cannot change back ends at once, with the failure in the log: it must
  // not go on as the account.
  virtual ~Impersonate();

 private:
  const User& user_;
  platform::HANDLE enclosing_ = nullptr;  // the token of an enclosing scope's account
};
