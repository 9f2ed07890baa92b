#pragma once
// What an action list's editor needs of the Conditional action to put a row under a condition
// and take it off again: the Conditional action's own support, which a test may replace.
#include <memory>
#include <string>

#include "engine/actions/action.h"

class IConditionSupport {
 public:
  virtual ~IConditionSupport() = default;

  virtual bool IsConditional(const IActionObject& action) const = 0;
  // A new Conditional with an empty expression that wraps the action.
  virtual std::shared_ptr<IActionObject> Wrap(std::shared_ptr<IActionObject> action) const = 0;
  // Opens the expression dialog; the expression changes only when it is confirmed.
  virtual void EditExpression(IActionObject& conditional, wxWindow* parent) const = 0;
  virtual std::wstring GetExpression(const IActionObject& conditional) const = 0;
  // The wrapped action; null when the Conditional wraps nothing (read so from a file).
  virtual std::shared_ptr<IActionObject> GetAction(const IActionObject& conditional) const = 0;
};

// Installs the support for the whole console; null puts the Conditional action's own back.
void InstallConditionSupport(std::shared_ptr<IConditionSupport> support);
// The installed support; never null.
std::shared_ptr<IConditionSupport> FindConditionSupport();
