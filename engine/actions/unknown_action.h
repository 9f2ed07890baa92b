#pragma once
// An action of a kind this program does not know (written by a newer version, or a kind not
// built yet). It is kept exactly as it was read and written back at its place, so that saving
// a configuration never deletes it; it never runs and cannot be edited.
#include <string>

#include "engine/actions/action.h"
#include "engine/sxp/kept_element.h"

class UnknownAction : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  // The parser hands the whole element to `element`; nothing reaches these.
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser&, SXP::IElement&) override {}

  // Does nothing: what the kind would do is unknown. The service says so once per load.
  void Run(JobPtr&, bool) override {}
  bool Edit(wxWindow* parent, const EditContext& context) override;
  std::wstring GetIcon() const override { return L""; }
  std::wstring GetName() const override;
  std::wstring GetDescription() const override;
  std::wstring GetHelpText() const override { return GetDescription(); }
  bool IsAvailable() const override { return false; }

  SXP::KeptElement element;
};
