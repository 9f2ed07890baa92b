#pragma once
// A logon token of an account: the account has logged on with its password, which is not kept.
#include <string>

#include "base/noncopyable.h"
#include "platform/win_types.h"

class User : public Noncopyable {
 public:
  // An interactive logon; the domain "." is the local machine. Throws Win32Exception when the
  // account cannot log on (a wrong account, domain or password: ERROR_LOGON_FAILURE).
  User(const std::wstring& userName, const std::wstring& domain, const std::wstring& password);
  virtual ~User();

  platform::HANDLE GetToken() const { return token_; }

 private:
  platform::HANDLE token_ = platform::INVALID_HANDLE_VALUE;
};
