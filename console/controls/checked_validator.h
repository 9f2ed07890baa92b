#pragma once
// A validator of the kit that first makes checks of the text (text_checks.h), then its own.
#include <utility>
#include <vector>

#include "console/controls/text_checks.h"

template <class Validator>
class Checked : public Validator {
 public:
  Checked(std::wstring* bound, std::vector<TextCheck> checks) : Validator(bound), checks_(std::move(checks)) {}
  wxObject* Clone() const override { return new Checked(*this); }
  bool Validate(wxWindow* parent) override {
    return (this->Entry() == nullptr || PassesChecks(this->ControlValue(), checks_, this->GetWindow())) &&
           Validator::Validate(parent);
  }

 private:
  std::vector<TextCheck> checks_;
};
