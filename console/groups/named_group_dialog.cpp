/*
 * Builds the name-and-children layout from the Shape that the subclass passes to the constructor.
 * CreateControls reads that Shape, so Create must run after the constructor. The Shape decides
 * whether the name text gets a validator bound to a member string, and HasNameAndActions gives the
 * subclasses' Validate their shared check.
 */
#include "console/groups/named_group_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <optional>

#include "base/name_blanks.h"
#include "console/actions/actions_box.h"
#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"

bool NamedGroupDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                              const wxSize& size, long style) {
  return group_dialog::Create(*this, parent, id, caption, position, size, style, [this] { CreateControls(); });
}

void NamedGroupDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  std::optional<TextValidator> nameValidator;
  // The validator exists only when a string is bound, and lives only until this function returns.
  // The control keeps its own clone, so the link to the string outlasts it.
  if (shape_.boundName != nullptr) nameValidator.emplace(shape_.boundName);
  const group_dialog::NameField field =
      group_dialog::AddNameField(*this, *top, shape_.nameToolTip, nameValidator ? &*nameValidator : nullptr);
  nameBox = field.box;
  nameText = field.text;
  actionsBox = group_dialog::AddActionsBox(*this, *top, L"Actions", wxStaticBoxNameStr);
  group_dialog::AddButtonRow(*this, *top, shape_.helpContext);
}

bool NamedGroupDialog::HasNameAndActions(const wchar_t* noActionsProblem) {
  // Reads the control's text rather than the bound string, because Validate runs before the
  // transfer moves the text into it.
  if (IsBlankName(nameText->GetValue().ToStdWstring())) {
    return group_dialog::Refuse(*this, L"The name must be at least one character long.");
  }
  // A blank name is reported first and ends the check, so at most one box is shown.
  if (actionsBox->GetActions().Count() == 0) return group_dialog::Refuse(*this, noActionsProblem);
  return true;
}
