#pragma once
// The expression nodes: the unresolved forms the parser makes (names, applications, members)
// and the resolved forms that binding puts in their place and that run.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/vbscript/ast.h"
#include "engine/vbscript/operators.h"

namespace vbscript {

struct Builtin;

// A name as written; binding replaces it.
class NameExpr final : public Expr {
 public:
  NameExpr(std::wstring name, std::wstring lowerName) : name(std::move(name)), lowerName(std::move(lowerName)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;

  std::wstring name;
  std::wstring lowerName;
  // Stands alone as a statement: a name of no variable is then a call of an unknown procedure.
  bool isCallStatement = false;
};

// target(arguments): an array element, a call, or a member with arguments; binding decides.
class ApplyExpr final : public Expr {
 public:
  ApplyExpr(ExprPtr target, ExprList arguments) : target(std::move(target)), arguments(std::move(arguments)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return std::max(target->height, MaxHeight(arguments)); }

  ExprPtr target;
  ExprList arguments;
};

// object.name, with or without arguments; found on the object each time it runs.
class MemberExpr final : public Expr {
 public:
  MemberExpr(ExprPtr object, std::wstring name, std::wstring lowerName)
      : object(std::move(object)), name(std::move(name)), lowerName(std::move(lowerName)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return std::max(object->height, MaxHeight(arguments)); }
  void Assign(Context& context, Variant value, AssignKind kind) const override;
  void Perform(Context& context) const override;

  ExprPtr object;
  std::wstring name;
  std::wstring lowerName;
  ExprList arguments;
  bool hasArguments = false;
};

class LiteralExpr final : public Expr {
 public:
  explicit LiteralExpr(Variant value) : value(std::move(value)) {}
  Variant Eval(Context&) const override { return value; }
  ExprPtr Bind(Binder&) override { return nullptr; }
  bool IsLiteral() const override { return true; }

  Variant value;
};

// An argument left out: f(1, , 3).
class MissingExpr final : public Expr {
 public:
  Variant Eval(Context&) const override { return Variant::Missing(); }
  ExprPtr Bind(Binder&) override { return nullptr; }
};

// (expression): never a variable, so the argument goes by value.
class ParenExpr final : public Expr {
 public:
  explicit ParenExpr(ExprPtr inner) : inner(std::move(inner)) {}
  Variant Eval(Context& context) const override { return inner->Eval(context); }
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return inner->height; }
  bool IsLiteral() const override { return inner->IsLiteral(); }

  ExprPtr inner;
};

class LocalExpr final : public Expr {
 public:
  LocalExpr(std::int32_t slot, bool isConstant, std::wstring name)
      : slot(slot), isConstant(isConstant), name(std::move(name)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }
  Variant* Reference(Context& context) const override;
  void Assign(Context& context, Variant value, AssignKind kind) const override;

  std::int32_t slot;
  bool isConstant;
  std::wstring name;
};

class GlobalExpr final : public Expr {
 public:
  GlobalExpr(std::int32_t slot, bool isConstant, std::wstring name)
      : slot(slot), isConstant(isConstant), name(std::move(name)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }
  Variant* Reference(Context& context) const override;
  void Assign(Context& context, Variant value, AssignKind kind) const override;

  std::int32_t slot;
  bool isConstant;
  std::wstring name;
};

// A name that Option Explicit leaves undeclared.
class UndefinedExpr final : public Expr {
 public:
  explicit UndefinedExpr(std::wstring name) : name(std::move(name)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }
  void Assign(Context& context, Variant value, AssignKind kind) const override;

  std::wstring name;
};

// A call of a name that is no procedure, function or variable.
class UnknownCallExpr final : public Expr {
 public:
  explicit UnknownCallExpr(std::wstring name) : name(std::move(name)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }

  std::wstring name;
};

// target(subscripts) where the target is no procedure: an array element, or the default member
// of an object with arguments.
class IndexExpr final : public Expr {
 public:
  IndexExpr(ExprPtr target, ExprList arguments) : target(std::move(target)), arguments(std::move(arguments)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;
  void Assign(Context& context, Variant value, AssignKind kind) const override;
  std::optional<ArrayElement> Element(Context& context) const override;
  void WriteBack(Context& context, const ArrayElement& element, Variant value) const override;

  ExprPtr target;
  ExprList arguments;
};

class ProcedureCallExpr final : public Expr {
 public:
  ProcedureCallExpr(const Procedure& procedure, ExprList arguments)
      : procedure(procedure), arguments(std::move(arguments)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }

  const Procedure& procedure;
  ExprList arguments;
};

class BuiltinCallExpr final : public Expr {
 public:
  BuiltinCallExpr(const Builtin& builtin, ExprList arguments) : builtin(builtin), arguments(std::move(arguments)) {}
  Variant Eval(Context& context) const override;
  void Perform(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }

  const Builtin& builtin;
  ExprList arguments;

 private:
  Variant Call(Context& context) const;
};

// A named item of the host (JobInfo).
class NamedItemExpr final : public Expr {
 public:
  explicit NamedItemExpr(std::size_t item) : item(item) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }

  std::size_t item;
};

// A member of a named item reached by its name alone (the item's global members).
class ItemMemberExpr final : public Expr {
 public:
  ItemMemberExpr(std::size_t item, MemberId member, ExprList arguments)
      : item(item), member(member), arguments(std::move(arguments)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder&) override { return nullptr; }
  void Assign(Context& context, Variant value, AssignKind kind) const override;
  void Perform(Context& context) const override;

  std::size_t item;
  MemberId member;
  ExprList arguments;
};

using UnaryFunction = Variant (*)(const Variant&);
using BinaryFunction = Variant (*)(const Variant&, const Variant&);

class UnaryExpr final : public Expr {
 public:
  UnaryExpr(UnaryFunction function, ExprPtr operand) : function(function), operand(std::move(operand)) {}
  Variant Eval(Context& context) const override { return function(operand->Eval(context)); }
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return operand->height; }

  UnaryFunction function;
  ExprPtr operand;
};

// An operator between two operands: binding and height are the operands'.
class OperandPairExpr : public Expr {
 public:
  OperandPairExpr(ExprPtr left, ExprPtr right) : left(std::move(left)), right(std::move(right)) {}
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return std::max(left->height, right->height); }

  ExprPtr left;
  ExprPtr right;
};

// a + b - c: operators of one precedence applied left to right, as one node, so that a long
// flat chain makes no tall tree.
class OperatorChainExpr final : public Expr {
 public:
  struct Link {
    BinaryFunction function;
    ExprPtr operand;
  };
  explicit OperatorChainExpr(ExprPtr first) : first(std::move(first)) {}
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override;

  ExprPtr first;
  std::vector<Link> links;
};

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

class CompareExpr final : public OperandPairExpr {
 public:
  CompareExpr(CompareOp op, ExprPtr left, ExprPtr right) : OperandPairExpr(std::move(left), std::move(right)), op(op) {}
  Variant Eval(Context& context) const override;

  CompareOp op;
};

class IsExpr final : public OperandPairExpr {
 public:
  using OperandPairExpr::OperandPairExpr;
  Variant Eval(Context& context) const override;
};

// text := text & next, by the language's rules for Null and Empty.
void AppendConcatenated(Variant& text, const Variant& next);

// a & b & c as one node, so the text is built once.
class ConcatExpr final : public Expr {
 public:
  Variant Eval(Context& context) const override;
  ExprPtr Bind(Binder& binder) override;
  int ChildrenHeight() const override { return MaxHeight(parts); }

  ExprList parts;
};

// Whether a comparison came out as the operator asks: Boolean, or Null.
Variant CompareResult(CompareOp op, Ordering ordering);

}  // namespace vbscript
