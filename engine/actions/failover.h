#pragma once
// The failover group (element "Failover"): tries its available children in turn until one does
// not leave the job failed.
#include <string>

#include "engine/actions/actions.h"

class FailOver : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"failover"; }
  std::wstring GetName() const override { return L"Failover"; }
  std::wstring GetDescription() const override { return label; }
  std::wstring GetHelpText() const override { return L"Try each printer in turn until one succeeds"; }

  Actions actions;
  // A free description; empty at construction.
  std::wstring label;
};
