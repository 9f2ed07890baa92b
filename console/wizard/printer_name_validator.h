#pragma once
// The check of the wizard's name page: the name must be fit for a virtual printer and not yet
// be the name of a printer or a port, nor the pipe port of another printer. Editing a printer,
// its present name passes unchanged; the same name in other letter case is refused, since the
// spooler's names do not tell case apart and the printer's port cannot be renamed that way.
#include <string>

#include "console/controls/bound_text_validator.h"

// The text of the box that refuses the name; empty when the name passes. A failure to list
// the printers or ports is logged and lets the name pass.
std::wstring FindPrinterNameProblem(const std::wstring& name, const std::wstring& originalName);

class PrinterNameValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new PrinterNameValidator(*this); }
  bool Validate(wxWindow* parent) override;

  void SetOriginalName(const std::wstring& name) { originalName = name; }

 private:
  std::wstring originalName;
};
