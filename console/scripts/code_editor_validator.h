#pragma once
// Moves the script between its editor and the string it is bound to, and checks it: on OK the
// script is parsed (never run) by the engine of the chosen language; a script that does not
// parse keeps the dialog open, with the engine's message in a box.
#include <wx/validate.h>

#include <string>

class wxComboBox;

class CodeEditorValidator : public wxValidator {
 public:
  // The language is the combo's chosen item when the validator is made (empty without one).
  CodeEditorValidator(std::wstring* code, wxComboBox* languages);

  wxObject* Clone() const override { return new CodeEditorValidator(*this); }
  bool TransferToWindow() override;
  bool TransferFromWindow() override;
  // Inside the script editor the language is the dialog's chosen one at the time of the check;
  // without a language nothing is checked.
  bool Validate(wxWindow* parent) override;

 private:
  std::wstring* code_;
  std::wstring language_;
};
