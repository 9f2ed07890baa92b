#pragma once
// The load-balancing group (element "LoadBalancing"): runs one child per job, chosen round robin
// among the available ones; the position is kept in the registry under the UID.
#include <string>

#include "engine/actions/actions.h"

class LoadBalancing : public IActionObject {
 public:
  // Empty children, a new UID.
  LoadBalancing();

  // Chooses the next available child after the stored position, stores and returns it.
  platform::DWORD NextAvailableIndex() const;

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Runs the chosen child; nothing is caught and the job's flags are left alone.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"loadbalance"; }
  std::wstring GetName() const override { return L"Load Balancing"; }
  // The children's descriptions joined by ", ".
  std::wstring GetDescription() const override;
  std::wstring GetHelpText() const override { return L"Spread the load across multiple devices"; }

  Actions actions;
  std::wstring uid;
};
