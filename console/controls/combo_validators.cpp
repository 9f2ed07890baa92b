#include "console/controls/combo_validators.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>

#include "platform/codepage.h"

namespace {

constexpr std::size_t kComboTextUnits = 259;

// The text cut to at most the given UTF-16 units, never inside a surrogate pair.
std::wstring CutToUtf16Units(const std::wstring& text, std::size_t units) {
  std::u16string utf16 = platform::WideToUtf16(text);
  if (utf16.size() <= units) return text;
  utf16.resize(units);
  if (!utf16.empty() && utf16.back() >= 0xD800 && utf16.back() <= 0xDBFF) utf16.pop_back();
  return platform::Utf16ToWide(utf16);
}

}  // namespace

bool ComboBoxNotEmptyValidator::Validate(wxWindow*) {
  auto* combo = dynamic_cast<wxComboBox*>(GetWindow());
  if (combo == nullptr || !combo->GetStringSelection().empty()) return true;
  wxMessageBox(L"Please select a printer driver to continue", L"Message", wxOK | wxCENTRE, nullptr);
  return false;
}

bool ComboBoxNotEmptyValidator::TransferToWindow() {
  if (bound->empty()) return true;
  return BoundTextValidator::TransferToWindow();
}

bool ComboBoxValidatorBugFix::TransferFromWindow() {
  if (Entry() != nullptr) *bound = CutToUtf16Units(ControlValue(), kComboTextUnits);
  return true;
}
