/*
 * A test action that adds its name to a shared RunRecord on each run, then does the one thing its
 * ProbeDoes value picks: it sets or clears a job flag, or throws one of four error kinds. It also
 * serves as a timeout action, with public fields a test sets for availability, description,
 * timeout value and whether the timeout calls throw. MakeProbe builds it as a shared pointer and
 * NewJob gives it a fresh job. The record is held by reference, so it must outlive every probe.
 */
#pragma once
// An action for tests that records its runs and does one thing to the job.
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "engine/actions/action.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"

// Every probe shares this tag, so all probes write the same element name.
inline const Tag kProbeTag("TestProbe");

enum class ProbeDoes {
  Nothing,
  SetSkipNext,
  SetStop,
  SetFailed,
  ClearFailed,
  ThrowWin32,
  ThrowException,
  ThrowEmptyException,
  ThrowComError,
};

// The runs of every probe of a test, in order: the probe's name, with "*" when it ran as the
// last action.
using RunRecord = std::vector<std::string>;

class Probe : public IActionObject, public ITimeoutAction {
 public:
  Probe(RunRecord& record, std::string name, ProbeDoes does = ProbeDoes::Nothing)
      : record_(record), name_(std::move(name)), does_(does) {}

  // The run is recorded before any action, so a throwing probe still shows in the record.
  void Run(JobPtr& job, bool lastAction) override {
    record_.push_back(name_ + (lastAction ? "*" : ""));
    switch (does_) {
      case ProbeDoes::Nothing:
        break;
      case ProbeDoes::SetSkipNext:
        job->PutSkipNext(true);
        break;
      case ProbeDoes::SetStop:
        job->PutStop(true);
        break;
      case ProbeDoes::SetFailed:
        job->PutFailed(true);
        break;
      case ProbeDoes::ClearFailed:
        job->PutFailed(false);
        break;
      case ProbeDoes::ThrowWin32:
        // The throwing cases leave the switch by the throw, so they need no break.
        throw Win32Exception(5, 12, L"probe.cpp");
      case ProbeDoes::ThrowException:
        throw Exception(L"boom", 7, L"x.cpp");
      case ProbeDoes::ThrowEmptyException:
        throw Exception();
      case ProbeDoes::ThrowComError:
        throw ComError{platform::E_POINTER};
    }
  }

  const Tag& GetClassTag() const override { return kProbeTag; }
  // Writes an empty element carrying only the caller's attributes. Because BeginElement and
  // EndElement read nothing back, a probe keeps no settings through saving and loading.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override {
    stream.OpenTag(kProbeTag, attributes);
    stream.CloseTag(kProbeTag);
  }
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}
  std::wstring GetIcon() const override { return L"probe"; }
  std::wstring GetName() const override { return L"Probe"; }
  std::wstring GetDescription() const override { return description; }
  std::wstring GetHelpText() const override { return L"A probe"; }
  bool IsAvailable() const override { return available; }

  // With timeoutFails set, both reading the timeout and the timeout itself throw, with different
  // numbers (3 and 4) so the two can be told apart.
  platform::DWORD GetTimeout() override {
    if (timeoutFails) throw Exception(L"timeout failed", 3, L"probe.cpp");
    return timeout;
  }
  // The timeout is recorded before any throw, as "<name> timeout".
  void OnTimeout() override {
    record_.push_back(name_ + " timeout");
    if (timeoutFails) throw Exception(L"timeout failed", 4, L"probe.cpp");
  }

  bool available = true;
  std::wstring description;
  platform::DWORD timeout = platform::INFINITE;
  bool timeoutFails = false;

 private:
  // The test's record, which must outlive the probe.
  RunRecord& record_;
  std::string name_;
  ProbeDoes does_;
};

inline std::shared_ptr<Probe> MakeProbe(RunRecord& record, const std::string& name,
                                        ProbeDoes does = ProbeDoes::Nothing) {
  return std::make_shared<Probe>(record, name, does);
}

inline JobPtr NewJob() { return JobPtr(std::make_shared<IJob>()); }
