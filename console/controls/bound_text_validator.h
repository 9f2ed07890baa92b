#pragma once
// The part that every validator of the kit shares: it moves the text of its control (a text
// control or a combo box) to and from a string that it does not own. A validator without a
// window transfers nothing and succeeds.
#include <wx/validate.h>

#include <string>

class wxTextEntry;

class BoundTextValidator : public wxValidator {
 public:
  explicit BoundTextValidator(std::wstring* bound) : bound(bound) {}
  BoundTextValidator(const BoundTextValidator& other) : wxValidator(other), bound(other.bound) {}

  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 protected:
  // The control's text entry, or null when there is no window.
  wxTextEntry* Entry() const;
  std::wstring ControlValue() const;

  std::wstring* bound;
};
