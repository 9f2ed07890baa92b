/*
 * Turns the parser's unresolved names into nodes that point straight at what they name: a slot of
 * the procedure or of the script, a procedure, a named item or one of its members, a built-in
 * function or a constant turned literal. Binder::Find tries those places in a fixed order and
 * returns a Found record, and ResolveName, ResolveApplied and ResolveVariable turn that record
 * into a node, declaring a new variable when nothing matches. Each node's Bind walks its children
 * through BindExpr, which swaps in whatever node Bind returns. BindProgram sets procedure_ while
 * it walks each procedure, and that field decides which scope Find and Declare use.
 */
#include "engine/vbscript/binder.h"

#include <optional>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/expressions.h"
#include "engine/vbscript/statements.h"

namespace vbscript {

// The map is keyed on lower-case names, so a lookup ignores case only when the caller has already
// lowered the name.
std::int32_t Scope::Find(const std::wstring& lowerName) const {
  const auto found = names_.find(lowerName);
  return found == names_.end() ? -1 : found->second;
}

// A duplicate lower-case name gets -1 and leaves the scope untouched; otherwise the new slot is
// the current count, so with two slots already declared the next name gets slot 2, and its
// isConstant stays false.
std::int32_t Scope::Declare(const std::wstring& lowerName, const std::wstring& name) {
  if (names_.count(lowerName)) return -1;
  const auto slot = static_cast<std::int32_t>(slots.size());
  names_.emplace(lowerName, slot);
  Slot entry;
  entry.name = name;
  slots.push_back(std::move(entry));
  return slot;
}

// A null result keeps the node. A replacement takes the old node's position so errors still point
// at the source. The assignment frees the old node, so a Bind that builds a replacement must first
// move out any children it reuses, as ApplyExpr::Bind does with its arguments.
void BindExpr(ExprPtr& expr, Binder& binder) {
  if (ExprPtr replacement = expr->Bind(binder)) {
    replacement->position = expr->position;
    expr = std::move(replacement);
  }
}

void BindExprs(ExprList& exprs, Binder& binder) {
  for (ExprPtr& expr : exprs) BindExpr(expr, binder);
}

void BindBlock(Block& block, Binder& binder) {
  for (StmtPtr& statement : block) statement->Bind(binder);
}

// The outcome of one lookup. kind says which field holds the answer: slot for Local and Global,
// procedure, item (plus member for ItemMember), builtin, or constant. With None every field keeps
// its default.
struct Binder::Found {
  enum Kind { Local, Global, Procedure, Item, ItemMember, Function, Constant, None } kind = None;
  std::int32_t slot = -1;
  const vbscript::Procedure* procedure = nullptr;
  std::size_t item = 0;
  MemberId member = kNoMember;
  const Builtin* builtin = nullptr;
  std::optional<Variant> constant;
};

// The order of the checks is the order of precedence: a local hides a global of the same name, a
// global hides a procedure, and so on down to the built-in constants. So a script variable named
// like a built-in function shadows it. applied is true when arguments follow the name.
Binder::Found Binder::Find(const NameExpr& name, bool applied) {
  Found found;
  const std::wstring& lower = name.lowerName;
  if (procedure_ != nullptr) {
    const std::int32_t slot = procedure_->scope.Find(lower);
    // Inside a function its own name is its value, unless it is called with arguments.
    const bool isOwnValue = procedure_->isFunction && slot == 0;
    // In Function F, a bare F reads or sets slot 0, the function's value, while F(1) skips the
    // local and falls through to the later checks, which can find F as a procedure and make a
    // recursive call.
    if (slot >= 0 && !(isOwnValue && applied)) {
      found.kind = Found::Local;
      found.slot = slot;
      return found;
    }
  }
  if (const std::int32_t slot = program_.globals.Find(lower); slot >= 0) {
    found.kind = Found::Global;
    found.slot = slot;
    return found;
  }
  if (const auto procedure = program_.procedureNames.find(lower); procedure != program_.procedureNames.end()) {
    found.kind = Found::Procedure;
    found.procedure = procedure->second;
    return found;
  }
  // Items are matched by their own names before any item's members, so an item's name wins over a
  // member of the same name lent by another item; among items, the earlier one in the vector wins.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].lowerName == lower) {
      found.kind = Found::Item;
      found.item = i;
      return found;
    }
  }
  // Only items flagged globalMembers lend their members as bare names; kNoMember means this item
  // has no such member.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].globalMembers) continue;
    const MemberId member = items_[i].object->FindMember(lower);
    if (member != kNoMember) {
      found.kind = Found::ItemMember;
      found.item = i;
      found.member = member;
      return found;
    }
  }
  if (const Builtin* builtin = FindBuiltin(lower)) {
    found.kind = Found::Function;
    found.builtin = builtin;
    return found;
  }
  // Each successful lookup makes a fresh Variant, so two uses of one constant never share a value.
  found.constant = FindConstant(lower);
  if (found.constant) found.kind = Found::Constant;
  return found;
}

// Builds a LocalExpr or GlobalExpr that carries the slot's isConstant flag. Any kind other than
// Local is taken as Global, so callers pass only those two kinds.
ExprPtr Binder::VariableNode(const Found& found, const NameExpr& name) {
  if (found.kind == Found::Local) {
    const bool isConstant = procedure_->scope.slots[static_cast<std::size_t>(found.slot)].isConstant;
    return std::make_unique<LocalExpr>(found.slot, isConstant, name.name);
  }
  const bool isConstant = program_.globals.slots[static_cast<std::size_t>(found.slot)].isConstant;
  return std::make_unique<GlobalExpr>(found.slot, isConstant, name.name);
}

// The name goes into the procedure's scope while a procedure is being bound, and into the script's
// otherwise. Callers reach here only after Find has found no variable of that name in either
// scope.
ExprPtr Binder::Declare(const NameExpr& name) {
  Found found;
  if (procedure_ != nullptr) {
    found.kind = Found::Local;
    found.slot = procedure_->scope.Declare(name.lowerName, name.name);
  } else {
    found.kind = Found::Global;
    found.slot = program_.globals.Declare(name.lowerName, name.name);
  }
  return VariableNode(found, name);
}

// Handles a bare name. A procedure, a lent member or a built-in becomes a call with an empty
// argument list, and a constant becomes a literal. An unknown name becomes an UnknownCallExpr in a
// call statement and an UndefinedExpr under Option Explicit. Otherwise its first use declares it,
// so x = 1 in a procedure makes a local x unless the script already has an x.
ExprPtr Binder::ResolveName(NameExpr& name) {
  const Found found = Find(name, false);
  switch (found.kind) {
    case Found::Local:
    case Found::Global:
      return VariableNode(found, name);
    case Found::Procedure:
      return std::make_unique<ProcedureCallExpr>(*found.procedure, ExprList());
    case Found::Item:
      return std::make_unique<NamedItemExpr>(found.item);
    case Found::ItemMember:
      return std::make_unique<ItemMemberExpr>(found.item, found.member, ExprList());
    case Found::Function:
      return std::make_unique<BuiltinCallExpr>(*found.builtin, ExprList());
    case Found::Constant:
      return std::make_unique<LiteralExpr>(*found.constant);
    case Found::None:
      break;
  }
  if (name.isCallStatement) return std::make_unique<UnknownCallExpr>(name.name);
  if (program_.optionExplicit) return std::make_unique<UndefinedExpr>(name.name);
  return Declare(name);
}

// The arguments are bound before the name. A variable, a named item or a constant applied to
// arguments is indexed, so a(2) becomes an IndexExpr over a's slot; procedures, members and
// built-ins take the arguments as their call's. An unknown name is never declared here and always
// becomes an UnknownCallExpr.
ExprPtr Binder::ResolveApplied(NameExpr& name, ExprList arguments) {
  BindExprs(arguments, *this);
  const Found found = Find(name, true);
  switch (found.kind) {
    case Found::Local:
    case Found::Global:
      return std::make_unique<IndexExpr>(VariableNode(found, name), std::move(arguments));
    case Found::Procedure:
      return std::make_unique<ProcedureCallExpr>(*found.procedure, std::move(arguments));
    case Found::Item:
      return std::make_unique<IndexExpr>(std::make_unique<NamedItemExpr>(found.item), std::move(arguments));
    case Found::ItemMember:
      return std::make_unique<ItemMemberExpr>(found.item, found.member, std::move(arguments));
    case Found::Function:
      return std::make_unique<BuiltinCallExpr>(*found.builtin, std::move(arguments));
    case Found::Constant:
      return std::make_unique<IndexExpr>(std::make_unique<LiteralExpr>(*found.constant), std::move(arguments));
    case Found::None:
      break;
  }
  return std::make_unique<UnknownCallExpr>(name.name);
}

// Any match other than a variable, such as a procedure or a built-in of the same name, is ignored,
// and the name is declared in the current scope instead.
ExprPtr Binder::ResolveVariable(NameExpr& name) {
  const Found found = Find(name, false);
  if (found.kind == Found::Local || found.kind == Found::Global) return VariableNode(found, name);
  return Declare(name);
}

// Procedures are bound after the global body, so a variable the global code made by its first use
// is already a global slot when a procedure names it, and is not made again as a local. Setting
// procedure_ is what makes Find look at locals and Declare use the procedure's scope; clearing it
// at the end leaves the binder at the global level.
void Binder::BindProgram() {
  for (Scope::Constant& constant : program_.globals.constants) BindExpr(constant.value, *this);
  BindBlock(program_.body, *this);
  for (const auto& procedure : program_.procedures) {
    procedure_ = procedure.get();
    for (Scope::Constant& constant : procedure->scope.constants) BindExpr(constant.value, *this);
    BindBlock(procedure->body, *this);
  }
  procedure_ = nullptr;
}

// Expressions.

ExprPtr NameExpr::Bind(Binder& binder) { return binder.ResolveName(*this); }

ExprPtr ApplyExpr::Bind(Binder& binder) {
  // A name applied to arguments goes to ResolveApplied, which takes the arguments over. Any other
  // target, such as a member access, is bound as it stands and indexed by the arguments.
  if (auto* name = dynamic_cast<NameExpr*>(target.get())) return binder.ResolveApplied(*name, std::move(arguments));
  BindExpr(target, binder);
  BindExprs(arguments, binder);
  return std::make_unique<IndexExpr>(std::move(target), std::move(arguments));
}

// The member's own name is not resolved here; only the object and the arguments are, and the node
// is kept.
ExprPtr MemberExpr::Bind(Binder& binder) {
  BindExpr(object, binder);
  BindExprs(arguments, binder);
  return nullptr;
}

ExprPtr ParenExpr::Bind(Binder& binder) {
  BindExpr(inner, binder);
  return nullptr;
}

ExprPtr IndexExpr::Bind(Binder& binder) {
  BindExpr(target, binder);
  BindExprs(arguments, binder);
  return nullptr;
}

ExprPtr UnaryExpr::Bind(Binder& binder) {
  BindExpr(operand, binder);
  return nullptr;
}

ExprPtr OperatorChainExpr::Bind(Binder& binder) {
  BindExpr(first, binder);
  for (Link& link : links) BindExpr(link.operand, binder);
  return nullptr;
}

ExprPtr OperandPairExpr::Bind(Binder& binder) {
  BindExpr(left, binder);
  BindExpr(right, binder);
  return nullptr;
}

ExprPtr ConcatExpr::Bind(Binder& binder) {
  BindExprs(parts, binder);
  return nullptr;
}

// Statements.

void CallStmt::Bind(Binder& binder) { BindExpr(call, binder); }

namespace {

// Whether both name the same variable that may be written.
bool SameWritableVariable(const Expr& a, const Expr& b) {
  // Slots are compared only within one kind: a local and a global with the same slot number are
  // different variables, so a mixed pair gives false.
  const auto* localA = dynamic_cast<const LocalExpr*>(&a);
  const auto* localB = dynamic_cast<const LocalExpr*>(&b);
  if (localA && localB) return localA->slot == localB->slot && !localA->isConstant;
  const auto* globalA = dynamic_cast<const GlobalExpr*>(&a);
  const auto* globalB = dynamic_cast<const GlobalExpr*>(&b);
  return globalA && globalB && globalA->slot == globalB->slot && !globalA->isConstant;
}

}  // namespace

void AssignStmt::Bind(Binder& binder) {
  BindExpr(target, binder);
  BindExpr(value, binder);
  const auto* concat = dynamic_cast<const ConcatExpr*>(value.get());
  // Marks s = s & x: a Let whose value is a concatenation whose first part is the same writable
  // variable as the target. A Set, a constant target or any other value leaves the flag false.
  appendsToTarget_ = kind == AssignKind::Let && concat != nullptr && SameWritableVariable(*target, *concat->parts[0]);
}

void IfStmt::Bind(Binder& binder) {
  for (Branch& branch : branches) {
    BindExpr(branch.condition, binder);
    BindBlock(branch.body, binder);
  }
  BindBlock(otherwise, binder);
}

void SelectStmt::Bind(Binder& binder) {
  BindExpr(subject, binder);
  for (Case& choice : cases) {
    BindExprs(choice.values, binder);
    BindBlock(choice.body, binder);
  }
  BindBlock(otherwise, binder);
}

void ForStmt::Bind(Binder& binder) {
  BindExpr(counter, binder);
  BindExpr(start, binder);
  BindExpr(end, binder);
  // Step is optional and stays null when the loop has none.
  if (step) BindExpr(step, binder);
  BindBlock(body, binder);
}

void ForEachStmt::Bind(Binder& binder) {
  BindExpr(element, binder);
  BindExpr(group, binder);
  BindBlock(body, binder);
}

void DoStmt::Bind(Binder& binder) {
  // A Do without While or Until has no condition to bind.
  if (condition) BindExpr(condition, binder);
  BindBlock(body, binder);
}

namespace {

// The variable a Dim or ReDim names.
void BindVariable(ExprPtr& variable, Binder& binder) {
  // The cast takes the item's variable to be a NameExpr. The position is copied here because this
  // replaces the node without going through BindExpr.
  ExprPtr bound = binder.ResolveVariable(static_cast<NameExpr&>(*variable));
  bound->position = variable->position;
  variable = std::move(bound);
}

}  // namespace

void DimStmt::Bind(Binder& binder) {
  for (Item& item : items) BindVariable(item.variable, binder);
}

void ReDimStmt::Bind(Binder& binder) {
  for (Item& item : items) {
    BindVariable(item.variable, binder);
    BindExprs(item.bounds, binder);
  }
}

// Erase goes through the ordinary name lookup, so without Option Explicit an unknown name is
// declared here as well.
void EraseStmt::Bind(Binder& binder) { BindExpr(variable, binder); }

}  // namespace vbscript
