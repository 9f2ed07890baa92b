#pragma once
// The log-message action (element "LogMessage"): writes a template, filled with the job's
// values, to the log as an information entry or as an error.
#include <string>

#include "engine/actions/action.h"

class LogMessage : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // The expanded text reaches the log with its control characters blanked, so that a document
  // or user name that a job brings cannot forge entries. Template errors propagate.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"logmessage"; }
  std::wstring GetName() const override { return L"Log Message"; }
  // The template as written, not expanded.
  std::wstring GetDescription() const override { return message; }
  std::wstring GetHelpText() const override { return L"Write a message or error to the log"; }

  std::wstring message = L"Processing document '? DocumentName ?' on printer '? PrinterName ?'";
  bool logError = false;
};
