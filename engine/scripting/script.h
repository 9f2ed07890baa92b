#pragma once
// The Script action (element "Script"): a script in VBScript or JScript with sample job values
// to try it on in its editor in the console. Running the action runs the script on the job.
#include <string>

#include "engine/actions/action.h"
#include "engine/scripting/test_fields.h"

class Script : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Writes "Running script." to the log and runs the script in its language with the job as
  // "JobInfo", within the script host's bounds; a script that fails throws the host's message.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"script"; }
  std::wstring GetName() const override { return L"Script"; }
  // The start of the code up to its first tab or line break after the first character, at
  // most 41 characters.
  std::wstring GetDescription() const override;
  std::wstring GetHelpText() const override { return L"Run a VBScript or JScript script"; }

  std::wstring Code;
  // The engine's name: "VBScript" or "JScript".
  std::wstring Language = L"VBScript";
  TestFields fields;
};
