#pragma once
// Validators of text controls that hold a setting.
#include "console/controls/bound_text_validator.h"

// Moves the text and accepts anything.
class TextValidator : public BoundTextValidator {
 public:
  using BoundTextValidator::BoundTextValidator;
  wxObject* Clone() const override { return new TextValidator(*this); }
  bool Validate(wxWindow*) override { return true; }
};

// Refuses an empty field, naming it in the message.
class NotEmptyValidator : public BoundTextValidator {
 public:
  NotEmptyValidator(std::wstring* bound, const std::wstring& fieldName)
      : BoundTextValidator(bound), fieldName(fieldName) {}
  wxObject* Clone() const override { return new NotEmptyValidator(*this); }
  bool Validate(wxWindow* parent) override;

 private:
  std::wstring fieldName;
};
