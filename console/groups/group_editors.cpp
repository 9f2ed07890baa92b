/*
 * Defines one edit function per grouping kind and registers each with InstallKindEditor. Each
 * function builds its dialog on the stack, loads the action's fields and children into it, and
 * hands the edit context down to the child box. It then runs the dialog modally and writes back
 * only on wxID_OK, so Cancel leaves the action untouched.
 */
#include "console/groups/group_editors.h"

#include <wx/textctrl.h>

#include "console/actions/actions_box.h"
#include "console/actions/kind_editor.h"
#include "console/groups/action_list_dialog.h"
#include "console/groups/failover_dialog.h"
#include "console/groups/group_dialog_parts.h"
#include "console/groups/load_balance_dialog.h"
#include "console/groups/run_as_dialog_controller.h"
#include "engine/actions/actionlist.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/actions/runas.h"

namespace {

bool EditActionList(ActionList& list, wxWindow* parent, const EditContext& context) {
  ActionListDialog dialog(parent, group_dialog::kDialogId, L"Actions", wxDefaultPosition, group_dialog::kSize,
                          group_dialog::kStyle);
  dialog.actionsBox->SetActions(list.actions);
  // Set before ShowModal, whose dialog initialisation moves name into the text control through the
  // validator.
  dialog.name = list.label;
  // Held only so that it can be written back unchanged after OK.
  dialog.loadBalancing = list.enableLoadBalancing;
  // A fixed name is this list's own (the global Before and After lists); a group inside it is
  // named like any other.
  EditContext childContext = context;
  childContext.lockName = false;
  dialog.actionsBox->SetEditContext(childContext);
  // Comes after creation, since FixName disables the field that creation made.
  if (context.lockName) dialog.FixName();
  group_dialog::MoveBesideOwner(dialog, parent);
  // Any result but wxID_OK, closing by the title bar included, counts as cancelling.
  if (dialog.ShowModal() != wxID_OK) return false;
  // The default OK handling has already validated the field and moved its text into dialog.name.
  list.label = dialog.name;
  list.enableLoadBalancing = dialog.loadBalancing;
  // Only children is copied back, so list.actions keeps its other members as they were.
  list.actions.children = dialog.actionsBox->GetActions().children;
  return true;
}

bool EditLoadBalancing(LoadBalancing& group, wxWindow* parent, const EditContext& context) {
  LoadBalanceDialog dialog(parent, group_dialog::kDialogId, L"Load Balancing", wxDefaultPosition, group_dialog::kSize,
                           group_dialog::kStyle);
  group_dialog::MoveBesideOwner(dialog, parent);
  dialog.actionsBox->SetActions(group.actions);
  dialog.actionsBox->SetEditContext(context);
  // The UID names the group's round-robin position, so it is neither shown nor changed.
  if (dialog.ShowModal() != wxID_OK) return false;
  group.actions.children = dialog.actionsBox->GetActions().children;
  return true;
}

bool EditFailOver(FailOver& group, wxWindow* parent, const EditContext& context) {
  // Unlike the other groups, the failover dialog stays centred where its creation put it.
  FailoverDialog dialog(parent, group_dialog::kDialogId, L"Failover", wxDefaultPosition, group_dialog::kSize,
                        group_dialog::kStyle);
  dialog.actionsBox->SetActions(group.actions);
  // This name field has no validator, so the label is put in by hand here and read back by hand
  // after OK.
  dialog.nameText->SetValue(group.label);
  dialog.actionsBox->SetEditContext(context);
  if (dialog.ShowModal() != wxID_OK) return false;
  group.actions.children = dialog.actionsBox->GetActions().children;
  // ToStdWstring turns the control's wxString into the label's wide string.
  group.label = dialog.nameText->GetValue().ToStdWstring();
  return true;
}

bool EditRunAs(RunAs& group, wxWindow* parent, const EditContext& context) {
  // The children run as another account, so their editors check nothing against this one.
  EditContext childContext = context;
  // A copy, so the caller's context keeps its own checks for the run-as group's siblings.
  childContext.skipLocalChecks = true;
  // The controller creates the dialog in its constructor and stands before it among its event
  // handlers, so its OnOK sees the OK button first.
  RunAsDialogController controller(parent);
  RunAsDialog& dialog = controller.GetDialog();
  dialog.actionsBox->SetEditContext(childContext);
  dialog.actionsBox->SetActions(group.actions);
  // These reach the text fields through their validators when ShowModal initialises the dialog.
  dialog.account = group.account;
  dialog.domain = group.domain;
  dialog.password = group.password;
  // Shown through the controller: wxID_OK comes back only after the logon test and the transfer
  // back into account, domain and password have passed.
  if (controller.ShowModal() != wxID_OK) return false;
  group.actions.children = dialog.actionsBox->GetActions().children;
  group.account = dialog.account;
  group.domain = dialog.domain;
  group.password = dialog.password;
  return true;
}

}  // namespace

void InstallGroupActionEditors() {
  InstallKindEditor<ActionList, EditActionList>();
  InstallKindEditor<LoadBalancing, EditLoadBalancing>();
  InstallKindEditor<FailOver, EditFailOver>();
  InstallKindEditor<RunAs, EditRunAs>();
}
