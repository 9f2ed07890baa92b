/*
 * Installs EditAccumulate as the editor of the Accumulate kind. It copies the action's settings
 * and children into the dialog's bound fields before showing the dialog modally. It writes them
 * back only when the dialog returns wxID_OK; any other result leaves the action as it was.
 */
#include "console/accumulate/accumulate_editor.h"

#include "console/accumulate/accumulate_dialog_controller.h"
#include "console/actions/actions_box.h"
#include "console/actions/kind_editor.h"
#include "console/groups/group_dialog_parts.h"
#include "engine/accumulate/accumulate.h"

namespace {

bool EditAccumulate(Accumulate& action, wxWindow* parent, const EditContext& context) {
  // The controller lives on this stack frame, so the dialog and its handler go away when the
  // editor returns.
  AccumulateDialogController controller(parent);
  AccumulateDialog& dialog = controller.GetDialog();
  group_dialog::MoveBesideOwner(dialog, parent);
  dialog.timeoutTriggerEnabled = action.timeoutTriggerEnabled;
  dialog.timeoutSeconds = action.timeoutSeconds;
  dialog.fileSizeTriggerEnabled = action.fileSizeTriggerEnabled;
  dialog.fileSize = action.fileSize;
  // Any unit but mebibytes counts pages, and any search but the name's searches the content:
  // the choices show what the action does.
  dialog.fileSizeUnit = action.fileSizeUnit == 1 ? 1 : 0;
  dialog.searchTriggerEnabled = action.searchTriggerEnabled;
  dialog.searchTriggerText = action.searchTriggerText;
  dialog.searchType = action.searchType == 0 ? 0 : 1;
  dialog.actionsBox->SetActions(action.actions);
  dialog.actionsBox->SetEditContext(context);
  if (controller.ShowModal() != wxID_OK) return false;
  action.timeoutTriggerEnabled = dialog.timeoutTriggerEnabled;
  action.timeoutSeconds = dialog.timeoutSeconds;
  action.fileSizeTriggerEnabled = dialog.fileSizeTriggerEnabled;
  action.fileSize = dialog.fileSize;
  action.fileSizeUnit = dialog.fileSizeUnit;
  action.searchTriggerEnabled = dialog.searchTriggerEnabled;
  action.searchTriggerText = dialog.searchTriggerText;
  action.searchType = dialog.searchType;
  // Only the children are replaced; the rest of the action's actions object is kept.
  action.actions.children = dialog.actionsBox->GetActions().children;
  return true;
}

}  // namespace

void InstallAccumulateEditor() { InstallKindEditor<Accumulate, EditAccumulate>(); }
