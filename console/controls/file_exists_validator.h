#pragma once
// The raw print file's path: the file must exist.
#include "console/controls/bound_text_validator.h"

class FileExistsValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new FileExistsValidator(*this); }
  // On success the path is also stored in the bound string.
  bool Validate(wxWindow* parent) override;
};
