#pragma once
// The debugging action (element "ThrowException"): fails on every job, so that the error
// handling of the list that runs it can be watched.
#include <string>

#include "engine/actions/action.h"

class ThrowException : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}

  // Logs that it throws, then throws an Exception without a message.
  void Run(JobPtr& job, bool lastAction) override;
  // Nothing to edit: confirmed at once.
  bool Edit(wxWindow*, const EditContext&) override { return true; }
  std::wstring GetIcon() const override { return L"loadbalance"; }
  std::wstring GetName() const override { return L"Exception"; }
  std::wstring GetDescription() const override { return L"Throw Exception"; }
  std::wstring GetHelpText() const override { return L"For debugging purposes force an exception"; }
};
