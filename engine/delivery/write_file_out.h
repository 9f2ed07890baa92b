#pragma once
// The action that delivers a job's print file to a file (element "WriteFileOut"): a copy, a
// move when nothing runs after it, or an append, at a path built from a template.
#include <string>

#include "engine/actions/action.h"

class WriteFileOut : public IActionObject {
 public:
  const Tag& GetClassTag() const override;
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  void BeginElement(SXP::IParser&, SXP::IElement&) override {}
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  void Run(JobPtr& job, bool lastAction) override;
  // An empty Path first becomes the default for the target printer's kind of driver, which
  // stays even when the dialog is cancelled.
  bool Edit(wxWindow* parent, const EditContext& context) override;
  std::wstring GetIcon() const override { return L"writefile"; }
  std::wstring GetName() const override { return L"Write File"; }
  std::wstring GetDescription() const override { return Path; }
  std::wstring GetHelpText() const override { return L"Write file to local or network path"; }

  // Append the print file to the destination instead of writing a new file.
  bool Append = false;
  // The destination, a template expanded for each job.
  std::wstring Path;
};

// "C:\Archive\?SN?" with the extension of the first driver flag set: text ".txt", XPS ".xps",
// PDF ".pdf"; ".prn" for none.
std::wstring DefaultWriteFilePath(const EditContext& context);
