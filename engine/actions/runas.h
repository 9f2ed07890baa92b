#pragma once
// The run-as group (element "RunAs"): runs its children on the job's thread as another account,
// which logs on with its password for every run. The configuration holds the password only in
// its protected form (base/protected_password.h).
#include <string>

#include "base/exception.h"
#include "engine/actions/actions.h"
#include "engine/actions/timed_work_gate.h"

// A stored password that a configuration's Run As holds but that cannot be read (a hand-edited
// text, not the protected form): the configuration is then not read. The message is the
// failure of the reading.
class UnreadableRunAsPassword : public Exception {
 public:
  using Exception::Exception;
};

class RunAs : public IActionObject, public ITimeoutAction {
 public:
  const Tag& GetClassTag() const override;
  // The password is written protected anew, so its text changes from save to save.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Logs "Running actions as user: " and the account, logs the account on, then runs the
  // children by the list rules as the account, the job's flags cleared first, with the job's
  // print file lent to the account meanwhile. A failed logon throws before any child runs.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"user"; }
  std::wstring GetName() const override { return L"Run As User"; }
  std::wstring GetDescription() const override { return L"Run as " + account; }
  std::wstring GetHelpText() const override { return L"Run actions under a different user account"; }

  // The children's wish, put off while their delayed work runs or pauses after a failure.
  platform::DWORD GetTimeout() override;
  // The children's delayed work runs as the account too, never as the service; it logs the
  // account on only when a child's work is due. A failed logon pauses the work (logged once by
  // the caller) instead of being tried at every wake of the listeners.
  void OnTimeout() override;

  Actions actions;
  std::wstring account;
  // "." is the local machine.
  std::wstring domain = L".";
  // Plain only in memory.
  std::wstring password;

 private:
  TimedWorkGate timedWork_;
};
