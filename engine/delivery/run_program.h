#pragma once
// The action that starts a program for a job (element "RunProgram"), logs what the program
// writes to its standard output and error while it runs, and keeps its exit code on the job.
#include <cstdint>
#include <string>

#include "engine/actions/action.h"

class RunProgram : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Waits while the program writes something at least every Timeout seconds, until it ends; a
  // program silent for longer is left running, and the time-out is only logged.
  void Run(JobPtr& job, bool lastAction) override;
  std::wstring GetIcon() const override { return L"runprogram"; }
  std::wstring GetName() const override { return L"Run Program"; }
  std::wstring GetDescription() const override { return Program + L" " + Parameters; }
  std::wstring GetHelpText() const override { return L"Run an external program"; }

  // The program file (a Windows path), started as it stands: no search path, no extension.
  std::wstring Program;
  // The arguments, a template expanded for each job; by default the print file's path.
  std::wstring Parameters = L"\"?PF?\"";
  // Seconds to wait for output or for the program's end.
  std::int32_t Timeout = 300;
  bool StdOut = false;
  bool StdErr = true;
};
