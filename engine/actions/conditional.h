#pragma once
// An action under a condition (element "Conditional"): one wrapped action and an expression.
// It shows itself as the wrapped action with the expression added to the description, and
// edits as the wrapped action. Conditions are not evaluated: the wrapped action never runs
// while it is wrapped, and reading the configuration notes so.
#include <memory>
#include <string>

#include "engine/actions/action.h"

class Conditional : public IActionObject {
 public:
  // Wraps nothing (the factory's; reading gives it its action).
  Conditional() = default;
  // Wraps the action, with an empty expression (the action list's Conditional button).
  explicit Conditional(std::shared_ptr<IActionObject> action) : action_(std::move(action)) {}

  // Null when nothing is wrapped.
  std::shared_ptr<IActionObject> GetAction() const { return action_; }
  std::wstring GetExpression() const { return expression_; }
  void SetExpression(const std::wstring& expression) { expression_ = expression; }

  const Tag& GetClassTag() const override;
  // "Expression", then the wrapped action's own element; just "Expression" when nothing is
  // wrapped, so that what a file held stays in it.
  void WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const override;
  // Every child element replaces the wrapped action: "Expression" with none, any other with the
  // action it holds (kept whole when its kind is unknown). So the expression must come first
  // and nothing may follow the action, as the writer writes them.
  void BeginElement(SXP::IParser& parser, SXP::IElement& element) override;
  void EndElement(SXP::IParser& parser, SXP::IElement& element) override;

  // Runs nothing.
  void Run(JobPtr& job, bool lastAction) override;
  // The wrapped action's editor; confirmed at once when nothing is wrapped.
  bool Edit(wxWindow* parent, const EditContext& context) override;
  std::wstring GetIcon() const override;
  std::wstring GetName() const override;
  // The wrapped action's description, then "\n   If " and the expression.
  std::wstring GetDescription() const override;
  std::wstring GetHelpText() const override;
  bool IsAvailable() const override;

 private:
  std::wstring expression_;
  std::shared_ptr<IActionObject> action_;
};
