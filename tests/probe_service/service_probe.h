#pragma once
// A test action for the routing service: each run logs the job as the action saw it, one line
// that a test reads back from the service's log. It can hold the job for a while, and its
// reading can fail as an allocation fails.
#include <string>

#include "engine/actions/action.h"

class ServiceProbe : public IActionObject {
 public:
  // The label with which reading the probe fails with std::bad_alloc.
  static constexpr const wchar_t* kFailToLoad = L"fail to load";

  ServiceProbe() = default;
  explicit ServiceProbe(std::wstring label, std::int32_t pauseMilliseconds = 0)
      : label(std::move(label)), pauseMilliseconds(pauseMilliseconds) {}

  // Makes the program read the element "TestProbe" as this action; once per process.
  static void Register();

  // Logs "Probe LABEL ran: ID=.. Size=.. TotalPages=.. Copies=.. Color=0|1 Duplex=0|1 Last=0|1
  // SpoolFile=present|missing Document=..", then pauses.
  void Run(JobPtr& job, bool lastAction) override;

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;
  std::wstring GetIcon() const override { return L""; }
  std::wstring GetName() const override { return L"Probe"; }
  std::wstring GetDescription() const override { return label; }
  std::wstring GetHelpText() const override { return L"A test probe"; }

  std::wstring label;
  std::int32_t pauseMilliseconds = 0;
};
