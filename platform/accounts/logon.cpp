/*
 * Checks an account name and password through the machine's own PAM service and, on success,
 * returns a handle to a token built from the account's looked-up identity. LogonUserW first
 * rejects unsupported logon kinds and other domains, and it refuses to run PAM unless the service
 * files are protected. It then runs a PAM transaction whose conversation callback answers prompts
 * from an Answers record, and it maps PAM's results to last-error codes.
 */
#include "platform/accounts/logon.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/accounts/account_token.h"
#include "platform/accounts/pam_service.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The comparison uses ASCII lowercasing only; for example "MyHost" matches "myhost".
bool IsLocalDomain(const std::wstring& domain) {
  if (domain.empty() || domain == L".") return true;
  return AsciiLower(domain) == AsciiLower(Utf8ToWide(HostName()));
}

// Answers PAM's prompts: the password for a hidden prompt, the user name for a visible one.
struct Answers {
  std::string user;
  std::string password;
  // The password bytes are zeroed through volatile writes, so the stores are not dropped as dead
  // before the string frees its buffer.
  ~Answers() {
    for (char& c : password) *static_cast<volatile char*>(&c) = 0;
  }
};

// PAM frees the reply array and each resp string, so both come from calloc and strdup. Prompts of
// any other style keep the null resp that calloc's zeroing leaves.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  const auto& answers = *static_cast<const Answers*>(data);
  auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (replies == nullptr) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const int style = messages[i]->msg_style;
    if (style == PAM_PROMPT_ECHO_OFF) replies[i].resp = strdup(answers.password.c_str());
    if (style == PAM_PROMPT_ECHO_ON) replies[i].resp = strdup(answers.user.c_str());
  }
  *responses = replies;
  return PAM_SUCCESS;
}

// Any account-check failure other than expiry or a required password change becomes
// ERROR_ACCOUNT_RESTRICTION.
DWORD ErrorOfAccountCheck(int result) {
  if (result == PAM_ACCT_EXPIRED) return ERROR_ACCOUNT_EXPIRED;
  if (result == PAM_NEW_AUTHTOK_REQD) return ERROR_PASSWORD_MUST_CHANGE;
  return ERROR_ACCOUNT_RESTRICTION;
}

struct PamEnd {
  void operator()(pam_handle_t* handle) const { pam_end(handle, PAM_SUCCESS); }
};

// True when the machine's PAM service lets the account log on with the password.
bool Authenticate(const Answers& answers) {
  const pam_conv conversation{&Converse, const_cast<Answers*>(&answers)};
  pam_handle_t* started = nullptr;
  const std::string folder = PamServiceFolder();
  if (pam_start_confdir(kPamServiceName, answers.user.c_str(), &conversation, folder.c_str(), &started) != PAM_SUCCESS)
    return Fail(ERROR_LOGON_FAILURE, false);
  // The handle is owned from here on, so every return below ends the transaction with pam_end.
  const std::unique_ptr<pam_handle_t, PamEnd> handle(started);
  // PAM_DISALLOW_NULL_AUTHTOK makes the modules fail accounts that have no registered password.
  const int flags = PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK;
  if (pam_authenticate(handle.get(), flags) != PAM_SUCCESS) return Fail(ERROR_LOGON_FAILURE, false);
  // The account check runs after authentication, so a right password for an expired account still
  // fails, with the error ErrorOfAccountCheck chooses.
  const int checked = pam_acct_mgmt(handle.get(), flags);
  if (checked != PAM_SUCCESS) return Fail(ErrorOfAccountCheck(checked), false);
  return true;
}

}  // namespace

BOOL LogonUserW(const std::wstring& user, const std::wstring& domain, const std::wstring& password, DWORD logonType,
                DWORD logonProvider, HANDLE* token) {
  if (token == nullptr) return Fail(ERROR_INVALID_PARAMETER, 0);
  *token = INVALID_HANDLE_VALUE;
  // Only an interactive logon with the default provider is accepted.
  if (logonType != LOGON32_LOGON_INTERACTIVE || logonProvider != LOGON32_PROVIDER_DEFAULT)
    return Fail(ERROR_NOT_SUPPORTED, 0);
  if (user.empty() || !IsLocalDomain(domain)) return Fail(ERROR_LOGON_FAILURE, 0);
  // IsPamServiceProtected has already set the last error when it returns false, so no other error
  // is set here.
  if (!IsPamServiceProtected()) return 0;
  // PAM and LookUpAccount both get the UTF-8 name, so the identity looked up belongs to the same
  // name that authenticated.
  Answers answers{WideToUtf8(user), WideToUtf8(password)};
  if (!Authenticate(answers)) return 0;
  AccountIdentity identity;
  if (!LookUpAccount(answers.user, identity)) return 0;
  *token = RegisterHandle(std::make_shared<TokenObject>(std::move(identity)));
  return 1;
}

}  // namespace platform
