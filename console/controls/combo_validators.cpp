/*
 * Two combo validators built on the bound-text transfer: one requires a selection, and one stores
 * the typed text cut to the platform's buffer length.
 */
#include "console/controls/combo_validators.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>

#include "platform/codepage.h"

namespace {

constexpr std::size_t kComboTextUnits = 259;

}  // namespace

bool ComboBoxNotEmptyValidator::Validate(wxWindow*) {
  auto* combo = dynamic_cast<wxComboBox*>(GetWindow());
  // A missing combo passes. Only an empty selection shows the message and refuses.
  if (combo == nullptr || !combo->GetStringSelection().empty()) return true;
  wxMessageBox(L"Please select a printer driver to continue", L"Message", wxOK | wxCENTRE, nullptr);
  return false;
}

bool ComboBoxNotEmptyValidator::TransferToWindow() {
  // With an empty bound name, nothing is written, so the combo keeps the selection it already had.
  if (bound->empty()) return true;
  return BoundTextValidator::TransferToWindow();
}

bool ComboBoxValidatorBugFix::TransferFromWindow() {
  // Text longer than 259 UTF-16 units is cut off; shorter text is kept whole.
  if (Entry() != nullptr) *bound = platform::CutToUtf16Units(ControlValue(), kComboTextUnits);
  return true;
}
