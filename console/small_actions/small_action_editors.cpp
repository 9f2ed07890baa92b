/*
 * Installs a log-message editor and a condition support in one call. This editor copies values
 * straight into and out of the controls, without a validator, so the message is taken back as
 * typed. The condition support answers through a dynamic cast to Conditional and edits the
 * expression in its own dialog.
 */
#include "console/small_actions/small_action_editors.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "console/actions/condition_support.h"
#include "console/actions/kind_editor.h"
#include "console/groups/group_dialog_parts.h"
#include "console/small_actions/expression_dialog.h"
#include "console/small_actions/log_message_dialog.h"
#include "engine/actions/conditional.h"
#include "engine/actions/log_message.h"

namespace {

constexpr wxWindowID kLogMessageDialogId = 10000;

bool EditLogMessage(LogMessage& action, wxWindow* parent, const EditContext&) {
  LogMessageDialog dialog(parent, kLogMessageDialogId, L"Log Message", wxDefaultPosition, group_dialog::kSize,
                          group_dialog::kStyle | wxTAB_TRAVERSAL);
  // The controls are filled directly before ShowModal, and nothing checks the message.
  dialog.messageText->SetValue(action.message);
  dialog.errorCheck->SetValue(action.logError);
  if (dialog.ShowModal() != wxID_OK) return false;
  action.message = dialog.messageText->GetValue().ToStdWstring();
  action.logError = dialog.errorCheck->GetValue();
  return true;
}

class ConditionalSupport : public IConditionSupport {
 public:
  // Each query casts to Conditional; an action of any other kind gives false, an empty expression
  // or null.
  bool IsConditional(const IActionObject& action) const override { return Of(action) != nullptr; }

  std::shared_ptr<IActionObject> Wrap(std::shared_ptr<IActionObject> action) const override {
    return std::make_shared<Conditional>(std::move(action));
  }

  void EditExpression(IActionObject& conditional, wxWindow* parent) const override {
    auto* of = dynamic_cast<Conditional*>(&conditional);
    if (of == nullptr) return;
    ExpressionDialog dialog(parent, ExpressionDialog::ID_DIALOG, L"Conditional", wxDefaultPosition, group_dialog::kSize,
                            group_dialog::kStyle);
    dialog.expression = of->GetExpression();
    // The expression is written back only on OK; the dialog's validator has moved the text into
    // the expression field by then.
    if (dialog.ShowModal() == wxID_OK) of->SetExpression(dialog.expression);
  }

  std::wstring GetExpression(const IActionObject& conditional) const override {
    const Conditional* of = Of(conditional);
    return of ? of->GetExpression() : std::wstring();
  }

  std::shared_ptr<IActionObject> GetAction(const IActionObject& conditional) const override {
    const Conditional* of = Of(conditional);
    return of ? of->GetAction() : nullptr;
  }

 private:
  static const Conditional* Of(const IActionObject& action) { return dynamic_cast<const Conditional*>(&action); }
};

}  // namespace

void InstallSmallActionEditors() {
  InstallKindEditor<LogMessage, EditLogMessage>();
  // The support is a shared instance, built here and handed to the action lists through
  // InstallConditionSupport.
  InstallConditionSupport(std::make_shared<ConditionalSupport>());
}
