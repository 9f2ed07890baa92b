/*
 * Pops up the field menu at the button's lower right corner and writes the chosen code into a text
 * control that was found once, by id, when the button was built.
 */
#include "console/controls/insert_field_button.h"

#include <wx/textctrl.h>

#include "console/controls/field_menu.h"
#include "console/controls/target_lookup.h"

InsertFieldButton::InsertFieldButton(wxWindow* parent, wxWindowID id, int targetId)
    : wxButton(parent, id, L"Insert Field", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, L"button"),
      target(FindTargetText(parent, targetId)) {
  Bind(wxEVT_BUTTON, &InsertFieldButton::OnClick, this);
}

void InsertFieldButton::InsertCode(const std::wstring& code) {
  if (target != nullptr && !code.empty()) target->WriteText(code);
}

void InsertFieldButton::OnClick(wxCommandEvent&) {
  FieldMenu menu;
  const wxSize corner = GetClientSize();
  InsertCode(menu.ShowMenu(this, wxPoint(corner.x, corner.y)));
}
