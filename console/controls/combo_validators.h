#pragma once
// Validators of combo boxes that hold a choice.
#include "console/controls/bound_text_validator.h"

// The wizard's driver choice: refuses a combo with no selected entry, and leaves the combo's
// own selection alone when the bound name is empty.
class ComboBoxNotEmptyValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new ComboBoxNotEmptyValidator(*this); }
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override;
};

// Takes the combo's own text as typed, cut to 259 UTF-16 units (the platform's text buffer
// of 260 characters); accepts anything.
class ComboBoxValidatorBugFix : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new ComboBoxValidatorBugFix(*this); }
  bool Validate(wxWindow*) override { return true; }
  bool TransferFromWindow() override;
};
