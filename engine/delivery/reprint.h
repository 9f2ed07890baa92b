#pragma once
// The action that sends a job's print file unchanged to another printer as a new job
// (element "RePrint"), under the name of the user who printed it and with its page count.
#include <string>

#include "engine/actions/action.h"

class RePrint : public IActionObject {
 public:
  // The printer starts as the machine's default printer (none: empty).
  RePrint();

  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // A failure after the new job was started removes that job, so nothing half printed is left.
  // The new job carries the printers the job has passed through, its own included; a printer
  // among them is refused, so that no job is sent round for ever.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"reprint"; }
  std::wstring GetName() const override { return L"Reprint"; }
  std::wstring GetDescription() const override { return PrinterName; }
  std::wstring GetHelpText() const override { return L"Reprint to another printer"; }
  // Whether the printer can take the job now; false when it cannot be asked.
  bool IsAvailable() const override;

  // The destination printer, local or "\\server\printer".
  std::wstring PrinterName;
  // The new job is paused in the destination queue as soon as it is started.
  bool SpoolPausedJob = false;
};
