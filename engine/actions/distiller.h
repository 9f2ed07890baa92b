#pragma once
// The retired PostScript-to-PDF action (element "Distill"). Configurations that hold it keep
// loading and saving with its settings unchanged; it cannot be edited, and on a job it only
// reports that it was removed.
#include <cstdint>
#include <string>

#include "engine/actions/action.h"

class Distiller : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Logs the error that the action has been removed; the job is not touched.
  void Run(JobPtr& job, bool lastAction) override;
  bool Edit(wxWindow*, const EditContext&) override { return false; }
  std::wstring GetIcon() const override { return L"distill"; }
  std::wstring GetName() const override { return L"Distiller"; }
  std::wstring GetDescription() const override { return path; }
  std::wstring GetHelpText() const override { return L"Call Acrobat Distiller to convert PostScript to PDF"; }
  bool IsAvailable() const override { return false; }

  std::wstring path = L"C:\\Archive\\?SN?.PDF";
  std::wstring settings;
  std::int32_t timeout = 300;
};
