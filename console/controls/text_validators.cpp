#include "console/controls/text_validators.h"

#include <wx/msgdlg.h>

bool NotEmptyValidator::Validate(wxWindow*) {
  if (!ControlValue().empty()) return true;
  wxMessageBox(wxString::Format(L"Field %s is required", fieldName), L"Message", wxOK | wxCENTRE, nullptr);
  return false;
}
