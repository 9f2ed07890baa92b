/*
 * Switches the calling thread to an account's token for a scope and back at its end. When the
 * thread already acted as another account, it returns to that account's token.
 */
#include "base/impersonate.h"

#include <cstdio>

#include "base/exception.h"
#include "base/log.h"
#include "base/user.h"
#include "platform/accounts/impersonation.h"
#include "platform/codepage.h"
#include "platform/handle.h"
#include "platform/kernel/thread.h"
#include "platform/last_error.h"

namespace {
constexpr wchar_t kSource[] = L"impersonate.cpp";
}  // namespace

Impersonate::Impersonate(const User& user) : user_(user) {
  // Without a thread token, the thread acts as the process, and the destructor reverts to self
  // instead.
  if (!platform::OpenThreadToken(&enclosing_)) enclosing_ = nullptr;
  if (!platform::ImpersonateLoggedOnUser(user_.GetToken())) {
    // Saved before CloseHandle can replace it.
    const platform::DWORD error = platform::GetLastError();
    if (enclosing_ != nullptr) platform::CloseHandle(enclosing_);
    throw Win32Exception(error, 9, kSource);
  }
}

Impersonate::~Impersonate() {
  const bool restored =
      enclosing_ != nullptr ? platform::ImpersonateLoggedOnUser(enclosing_) : platform::RevertToSelf();
  if (enclosing_ != nullptr) platform::CloseHandle(enclosing_);
  if (restored) return;
  const platform::DWORD error = platform::GetLastError();
  const std::wstring message = L"A thread could not stop acting as another account and ends: " +
                               Win32Exception::BuildMessage(error, 27, kSource);
  // Standard error first: the log itself needs the thread to act as the process again, and
  // ends the thread when it cannot.
  std::fprintf(stderr, "%s\n", platform::WideToUtf8(message).c_str());
  Log::Instance().Error(message, false, nullptr);
  // The failure code becomes the thread's exit code; the thread ends here and the destructor never
  // returns.
  platform::ExitThread(error);
}
