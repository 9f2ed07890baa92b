/*
 * Registers a LogMessage editor. It copies the action's message and error flag into the dialog,
 * shows it modally, and writes both back only on OK; a cancel returns false and leaves the action
 * unchanged.
 */
#include "console/small_actions/log_message_editor.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "console/actions/kind_editor.h"
#include "console/controls/checked_validator.h"
#include "console/controls/text_validators.h"
#include "console/groups/group_dialog_parts.h"
#include "console/small_actions/log_message_dialog.h"
#include "engine/actions/log_message.h"

namespace {

constexpr wxWindowID kLogMessageDialogId = 10000;

bool EditLogMessage(LogMessage& action, wxWindow* parent, const EditContext&) {
  LogMessageDialog dialog(parent, kLogMessageDialogId, L"Log Message", wxDefaultPosition, group_dialog::kSize,
                          group_dialog::kStyle | wxTAB_TRAVERSAL);
  // The message is edited in a local copy, so a cancelled dialog changes nothing. The checked
  // validator ties the copy to the text together with a ReadableTemplate check.
  std::wstring message = action.message;
  // The message is a template, expanded for each job.
  dialog.messageText->SetValidator(Checked<TextValidator>(&message, {ReadableTemplate(L"Message")}));
  dialog.errorCheck->SetValue(action.logError);
  if (dialog.ShowModal() != wxID_OK) return false;
  action.message = message;
  action.logError = dialog.errorCheck->GetValue();
  return true;
}

}  // namespace

void InstallLogMessageEditor() { InstallKindEditor<LogMessage, EditLogMessage>(); }
