#pragma once
// Logging an account on. The password is checked by the machine's PAM service (pam_service.h);
// the token then names the account's identity.
#include <string>

#include "platform/win_types.h"

namespace platform {

constexpr DWORD LOGON32_LOGON_INTERACTIVE = 2;
constexpr DWORD LOGON32_PROVIDER_DEFAULT = 0;

// Logs the account on and returns a token in *token (closed with CloseHandle). The domain "."
// or empty, or this machine's host name, is the local machine; accounts of other domains cannot
// log on here. False with the last error and no token: ERROR_LOGON_FAILURE for a wrong account,
// domain or password, ERROR_ACCOUNT_EXPIRED or ERROR_ACCOUNT_RESTRICTION when the account may
// not log on now, ERROR_ACCESS_DENIED when another account than root could change the machine's
// PAM service.
BOOL LogonUserW(const std::wstring& user, const std::wstring& domain, const std::wstring& password, DWORD logonType,
                DWORD logonProvider, HANDLE* token);

}  // namespace platform
