#pragma once
// Validators of a path or printer that the routing service will use: they warn when the
// service, running under the LocalSystem account, could not reach what was entered.
#include "console/controls/bound_text_validator.h"

// A path for the service to write to. A UNC path is refused while the service runs as
// LocalSystem. (Drive letters of this machine name folders of the machine itself, so no path
// is on a drive mapped for one user only, which the service could not reach.)
class FilePathValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new FilePathValidator(*this); }
  bool Validate(wxWindow* parent) override;
};

// A printer for the service to print to: a printer on another server is refused while the
// service runs as LocalSystem.
class LocalPrinterValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new LocalPrinterValidator(*this); }
  bool Validate(wxWindow* parent) override;
};
