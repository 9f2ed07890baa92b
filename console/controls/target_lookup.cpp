/*
 * Returns the parent's descendant with that id if it is a text control, and null otherwise.
 */
#include "console/controls/target_lookup.h"

#include <wx/textctrl.h>

wxTextCtrl* FindTargetText(wxWindow* parent, int targetId) {
  if (parent == nullptr) return nullptr;
  return dynamic_cast<wxTextCtrl*>(parent->FindWindow(targetId));
}
