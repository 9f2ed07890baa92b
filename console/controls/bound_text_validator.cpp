/*
 * Moves the control's text to and from the bound string, treating a window that is not a text
 * entry as no control.
 */
#include "console/controls/bound_text_validator.h"

#include <wx/textentry.h>
#include <wx/window.h>

// dynamic_cast yields null both when there is no window and when the window is not a text entry.
wxTextEntry* BoundTextValidator::Entry() const { return dynamic_cast<wxTextEntry*>(GetWindow()); }

std::wstring BoundTextValidator::ControlValue() const {
  wxTextEntry* entry = Entry();
  return entry ? entry->GetValue().ToStdWstring() : std::wstring();
}

bool BoundTextValidator::TransferToWindow() {
  // SetValue, not ChangeValue: owners listen to the control's text-changed event.
  if (wxTextEntry* entry = Entry()) entry->SetValue(*bound);
  return true;
}

bool BoundTextValidator::TransferFromWindow() {
  // The bound string is left unchanged when there is no text entry.
  if (Entry() != nullptr) *bound = ControlValue();
  return true;
}
