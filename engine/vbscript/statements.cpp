/*
 * Runs the statement nodes: each Exec evaluates its expressions against the Context and returns a
 * Flow that tells the enclosing block whether to go on or to leave. Loops run their bodies through
 * ExecBlock, stop on their own Exit flow, and hand any other flow other than Normal up unchanged.
 * After each pass a loop calls context.Step with itself. Faults are raised through Raise with the
 * language's error numbers.
 */
#include "engine/vbscript/statements.h"

#include "engine/vbscript/coercion.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

// A condition of If, Do and While: Null counts as false.
bool IsTrue(const Variant& value) {
  if (value.IsNull()) return false;
  return ToBoolean(value);
}

Variant& VariableOf(Context& context, const Expr& expression) {
  Variant* variable = expression.Reference(context);
  // A null reference means the expression names nothing that can be assigned, so it becomes the
  // illegal-assignment error rather than a dereference.
  if (variable == nullptr) Raise(err::kIllegalAssignment);
  return *variable;
}

// Only counters and steps of these two types are stepped in place in For.
bool IsSmallWhole(const Variant& v) { return v.Type() == VarType::Integer || v.Type() == VarType::Long; }

}  // namespace

Flow CallStmt::Exec(Context& context) const {
  call->Perform(context);
  return Flow::Normal;
}

Flow AssignStmt::Exec(Context& context) const {
  if (appendsToTarget_) {
    AppendToTarget(context);
  } else {
    target->Assign(context, value->Eval(context), kind);
  }
  return Flow::Normal;
}

void AssignStmt::AppendToTarget(Context& context) const {
  // The first part stands for the variable itself and is never evaluated; the value read below
  // takes its place.
  const ExprList& parts = static_cast<const ConcatExpr&>(*value).parts;
  Variant& variable = *target->Reference(context);
  // Read first, as the language does; the rest may call a procedure that changes the variable.
  Variant result = variable;
  // The string's representation is kept so that it can be seen whether evaluating the other parts
  // replaced the variable's text.
  const StringRep* read = result.IsString() ? result.AsStringRep() : nullptr;
  std::wstring tail;
  std::vector<Variant> rest;
  rest.reserve(parts.size() - 1);
  for (std::size_t i = 1; i < parts.size(); ++i) rest.push_back(parts[i]->Eval(context));
  // The in-place path is taken only while the variable still holds that same text. Null and Empty
  // add nothing, and other values go through ToString: with s = "ab" and the parts "c" and 5, tail
  // is "c5" and s becomes "abc5".
  if (read != nullptr && variable.IsString() && variable.AsStringRep() == read) {
    for (const Variant& next : rest) {
      if (next.IsString()) {
        tail += next.AsString();
      } else if (!next.IsNull() && !next.IsEmpty()) {
        tail += ToString(next);
      }
    }
    // The combined length is checked before anything is appended.
    CheckStringLength(read->Text().size() + tail.size());
    result = Variant();
    variable.AppendString(tail);
    return;
  }
  // If the variable changed, the parts are joined onto the copy read first, and the result is
  // assigned with Let.
  for (const Variant& next : rest) AppendConcatenated(result, next);
  target->Assign(context, std::move(result), AssignKind::Let);
}

Flow IfStmt::Exec(Context& context) const {
  for (const Branch& branch : branches) {
    // The first true condition wins, and later conditions are not evaluated.
    if (IsTrue(branch.condition->Eval(context))) return ExecBlock(branch.body, context);
  }
  return ExecBlock(otherwise, context);
}

Flow SelectStmt::Exec(Context& context) const {
  const Variant value = subject->Eval(context);
  for (const Case& choice : cases) {
    for (const ExprPtr& candidate : choice.values) {
      const Variant other = candidate->Eval(context);
      // The subject is evaluated once, and each candidate is evaluated only when it is reached.
      if (Compare(value, other, subject->IsLiteral(), candidate->IsLiteral()) == Ordering::Equal) {
        return ExecBlock(choice.body, context);
      }
    }
  }
  return ExecBlock(otherwise, context);
}

Flow ForStmt::Exec(Context& context) const {
  const Variant first = ToNumber(start->Eval(context));
  const Variant last = ToNumber(end->Eval(context));
  const Variant increment = step ? ToNumber(step->Eval(context)) : Variant::Integer(1);
  // Start, end and step are evaluated once, before the first pass.
  if (first.IsNull() || last.IsNull() || increment.IsNull()) Raise(err::kInvalidUseOfNull);
  counter->Assign(context, first, AssignKind::Let);
  // The direction comes from the sign of the step, so a step of 0 counts as upward. With 1 To 3
  // Step 2 the counter takes 1 and 3, then 5 passes 3 and the loop ends.
  const bool down = ToDouble(increment) < 0;
  for (;;) {
    // The counter is read again on each pass, so the body can change it.
    const Variant current = counter->Eval(context);
    const Ordering order = Compare(current, last, false, false);
    if (down ? order == Ordering::Less : order == Ordering::Greater) break;
    const Flow flow = ExecBlock(body, context);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
    context.Step(this);
    Variant* variable = counter->Reference(context);
    if (variable != nullptr && IsSmallWhole(*variable) && IsSmallWhole(increment)) {
      *variable = Add(*variable, increment);
    } else {
      counter->Assign(context, Add(counter->Eval(context), increment), AssignKind::Let);
    }
  }
  return Flow::Normal;
}

Flow ForEachStmt::Exec(Context& context) const {
  const Variant collection = group->Eval(context);
  if (!collection.IsArray()) Raise(collection.IsObject() ? err::kNotCollection : err::kObjectRequired);
  // The loop runs over the array as it was when the loop began.
  const ArrayRep& array = *collection.AsArray();
  for (const Variant& item : array.Items()) {
    // Objects are assigned with Set and all other items with Let.
    element->Assign(context, item, item.IsObject() ? AssignKind::Set : AssignKind::Let);
    const Flow flow = ExecBlock(body, context);
    if (flow == Flow::ExitFor) break;
    if (flow != Flow::Normal) return flow;
    context.Step(this);
  }
  return Flow::Normal;
}

Flow DoStmt::Exec(Context& context) const {
  for (;;) {
    // The Before tests run ahead of each pass and the After tests after it. Test::None leaves the
    // loop only through a flow from its body.
    if (test == Test::WhileBefore && !IsTrue(condition->Eval(context))) break;
    if (test == Test::UntilBefore && IsTrue(condition->Eval(context))) break;
    const Flow flow = ExecBlock(body, context);
    if (flow == Flow::ExitDo) break;
    if (flow != Flow::Normal) return flow;
    context.Step(this);
    if (test == Test::WhileAfter && !IsTrue(condition->Eval(context))) break;
    if (test == Test::UntilAfter && IsTrue(condition->Eval(context))) break;
  }
  return Flow::Normal;
}

Flow OnErrorStmt::Exec(Context& context) const {
  context.frame->resumeNext = resumeNext;
  context.err->Clear();
  return Flow::Normal;
}

Flow DimStmt::Exec(Context& context) const {
  for (const Item& item : items) {
    Variant& variable = VariableOf(context, *item.variable);
    if (variable.IsArray()) continue;
    auto* array = new ArrayRep(item.bounds);
    // Dim a() leaves the array unfixed, so that ReDim can size it later.
    array->fixed = !item.bounds.empty();
    variable = Variant::Array(array);
  }
  return Flow::Normal;
}

Flow ReDimStmt::Exec(Context& context) const {
  for (const Item& item : items) {
    // A fixed array refuses before its new bounds are looked at.
    if (const Variant& current = VariableOf(context, *item.variable); current.IsArray() && current.AsArray()->fixed) {
      Raise(err::kFixedArray);
    }
    std::vector<std::int32_t> bounds;
    for (const ExprPtr& bound : item.bounds) bounds.push_back(ToLong(bound->Eval(context)));
    // The variable is looked up again after its bounds are evaluated, because evaluating them may
    // run script code.
    Variant& variable = VariableOf(context, *item.variable);
    if (variable.IsArray()) {
      // Preserve keeps the elements only for an array that has dimensions; an array with none is
      // made anew.
      if (preserve && variable.AsArray()->Dimensions() != 0) {
        variable.MutableArray().Resize(std::move(bounds), true);
        continue;
      }
    } else if (preserve && !variable.IsEmpty()) {
      Raise(err::kTypeMismatch);
    }
    // The old elements go first, so that the old and the new array never hold memory at once.
    variable = Variant();
    variable = Variant::Array(new ArrayRep(std::move(bounds)));
  }
  return Flow::Normal;
}

Flow EraseStmt::Exec(Context& context) const {
  Variant& array = VariableOf(context, *variable);
  if (!array.IsArray()) Raise(err::kTypeMismatch);
  if (!array.AsArray()->fixed) {
    // An unfixed array is replaced by one with no bounds.
    array = Variant::Array(new ArrayRep({}));
    return Flow::Normal;
  }
  // A fixed array keeps its size; its elements start again empty.
  for (Variant& item : array.MutableArray().Items()) item = Variant();
  return Flow::Normal;
}

}  // namespace vbscript
