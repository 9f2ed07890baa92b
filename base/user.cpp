/*
 * Logs the account on in the constructor and keeps the token LogonUserW writes into token_; the
 * destructor closes that token unless token_ still holds INVALID_HANDLE_VALUE.
 */
#include "base/user.h"

#include "base/exception.h"
#include "platform/accounts/logon.h"
#include "platform/handle.h"

namespace {
constexpr wchar_t kSource[] = L"user.cpp";
}  // namespace

User::User(const std::wstring& userName, const std::wstring& domain, const std::wstring& password) {
  if (!platform::LogonUserW(userName, domain, password, platform::LOGON32_LOGON_INTERACTIVE,
                            platform::LOGON32_PROVIDER_DEFAULT, &token_))
    throw Win32Exception(9, kSource);
}

User::~User() {
  if (token_ != platform::INVALID_HANDLE_VALUE) platform::CloseHandle(token_);
}
