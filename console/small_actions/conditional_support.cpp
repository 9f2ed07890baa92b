/*
 * Implements the condition support over the Conditional action. Every query first casts the given
 * action to Conditional; for any other action it answers false, an empty expression or null, and
 * editing does nothing. Wrap builds a new Conditional around the action, and
 * MakeConditionalSupport hands out a fresh shared instance.
 */
#include "console/small_actions/conditional_support.h"

#include "console/groups/group_dialog_parts.h"
#include "console/small_actions/expression_dialog.h"
#include "engine/actions/conditional.h"

namespace {

class ConditionalSupport final : public IConditionSupport {
 public:
  bool IsConditional(const IActionObject& action) const override { return Of(action) != nullptr; }

  std::shared_ptr<IActionObject> Wrap(std::shared_ptr<IActionObject> action) const override {
    return std::make_shared<Conditional>(std::move(action));
  }

  void EditExpression(IActionObject& conditional, wxWindow* parent) const override {
    auto* of = dynamic_cast<Conditional*>(&conditional);
    if (of == nullptr) return;
    ExpressionDialog dialog(parent, ExpressionDialog::ID_DIALOG, L"Conditional", wxDefaultPosition, group_dialog::kSize,
                            group_dialog::kStyle);
    // The expression is copied into the dialog's field before it shows; the action gets it back
    // only when the dialog closes with OK.
    dialog.expression = of->GetExpression();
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

std::shared_ptr<IConditionSupport> MakeConditionalSupport() { return std::make_shared<ConditionalSupport>(); }
