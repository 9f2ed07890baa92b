/*
 * Reads and writes the RunAs group, protecting its password on write and unprotecting it on read.
 * Run logs the account on, impersonates it, lends it the print file, clears the job's stop, skip
 * and failure state, and runs the children. The objects undo their work in reverse order as Run
 * returns or throws. GetTimeout passes the children's wish through timedWork_, and OnTimeout runs
 * their delayed work under the same kind of impersonation.
 */
#include "engine/actions/runas.h"

#include "base/impersonate.h"
#include "base/log.h"
#include "base/protected_password.h"
#include "base/user.h"
#include "engine/actions/print_file_loan.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"

namespace {
constexpr wchar_t kSource[] = L"runas.cpp";
const Tag kRunAsTag("RunAs");
const Tag kAccountTag("Account");
const Tag kDomainTag("Domain");
const Tag kPasswordTag("Password");

std::wstring ProtectPassword(const std::wstring& password) { return ProtectPasswordText(password, {108, kSource}); }

std::wstring UnprotectPassword(const std::wstring& text, const std::wstring& account) {
  return UnprotectPasswordText(text, account, {134, kSource});
}
}  // namespace

const Tag& RunAs::GetClassTag() const { return kRunAsTag; }

void RunAs::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kRunAsTag, attributes);
  stream.WriteText(kAccountTag, account);
  stream.WriteText(kDomainTag, domain);
  stream.WriteText(kPasswordTag, ProtectPassword(password));
  stream.WriteObject(actions, attributes);
  stream.CloseTag(kRunAsTag);
}

void RunAs::BeginElement(SXP::IParser& parser, SXP::IElement& element) { actions.ReadAt(parser, element); }

void RunAs::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kAccountTag)) {
    element.ReadText(account);
  } else if (element.IsA(kDomainTag)) {
    element.ReadText(domain);
  } else if (element.IsA(kPasswordTag)) {
    // The account must already be read, since unprotecting uses it. WriteElement writes Account
    // before Password, so saved files keep that order.
    std::wstring text;
    element.ReadText(text);
    try {
      password = UnprotectPassword(text, account);
    } catch (const Win32Exception& error) {
      // The reading failure becomes UnreadableRunAsPassword, keeping its message.
      throw UnreadableRunAsPassword(error.GetMessage());
    }
  }
}

void RunAs::Run(JobPtr& job, bool lastAction) {
  Log::Instance().Message(L"Running actions as user: " + account, false, nullptr);
  // Constructing the User logs the account on, and a failed logon throws before any child runs.
  const User user(account, domain, password);
  const Impersonate asAccount(user);
  // Taken back when the children are done, whatever they did.
  const PrintFileLoan printFile(*job);
  // Clearing these makes flags left by earlier actions unable to govern this group's children.
  job->PutStop(false);
  job->PutSkipNext(false);
  job->ResetFailedAtGroupStart();
  actions.RunChildren(job, lastAction);
}

platform::DWORD RunAs::GetTimeout() { return timedWork_.Delay(actions.GetTimeout()); }

void RunAs::OnTimeout() {
  // A nonzero wish means no child's work is due yet, so no logon happens.
  if (actions.GetTimeout() != 0) return;
  timedWork_.Run([this] {
    // The account logs on anew each time delayed work is due.
    const User user(account, domain, password);
    const Impersonate asAccount(user);
    actions.OnTimeout();
  });
}
