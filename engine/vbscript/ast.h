#pragma once
// The syntax tree. The parser builds it with names unresolved; binding (binder.h) then resolves
// every name once, to a variable's slot, a procedure, a built-in function, a constant or a
// member of a named item, so running the tree never looks a name up.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/vbscript/object.h"
#include "engine/vbscript/variant.h"

namespace vbscript {

class Binder;
class Context;

// Where a statement or an expression starts, for the errors.
struct Position {
  std::int32_t line = 0;
  std::int32_t column = 0;
};

enum class AssignKind { Let, Set };

struct ArrayElement {
  std::vector<std::int32_t> subscripts;
  Variant value;
};

class Expr {
 public:
  virtual ~Expr() = default;

  virtual Variant Eval(Context& context) const = 0;
  // Resolves the names below and in this node; returns the node to use in its place, or null
  // to keep this one.
  virtual std::unique_ptr<Expr> Bind(Binder& binder) = 0;
  // The variable the expression names, for passing it by reference; null for any other value.
  virtual Variant* Reference(Context&) const { return nullptr; }
  // Stores a value in what the expression names; most expressions cannot take one.
  virtual void Assign(Context& context, Variant value, AssignKind kind) const;
  // An array element given for a parameter passed by reference: its subscripts, taken once,
  // and its value; none for any other expression. The procedure works on a copy of the value,
  // which WriteBack stores in the element when the procedure returns.
  virtual std::optional<ArrayElement> Element(Context&) const { return std::nullopt; }
  virtual void WriteBack(Context&, const ArrayElement&, Variant) const {}
  // Runs the expression as a statement (a call whose value is dropped).
  virtual void Perform(Context& context) const { Eval(context); }
  // A literal decides how text and numbers compare (operators.h).
  virtual bool IsLiteral() const { return false; }
  // The tallest height of the expressions below this one, as the parser made them.
  virtual int ChildrenHeight() const { return 0; }

  Position position;
  // Levels from this node down to its deepest leaf; running, binding and freeing the tree
  // recurse once per level, so the parser refuses a tree that is too tall.
  int height = 1;
};

using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

inline int MaxHeight(const ExprList& exprs) {
  int height = 0;
  for (const ExprPtr& expr : exprs) height = expr->height > height ? expr->height : height;
  return height;
}

// Resolves the expression in place.
void BindExpr(ExprPtr& expr, Binder& binder);
void BindExprs(ExprList& exprs, Binder& binder);

enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

class Stmt {
 public:
  virtual ~Stmt() = default;
  virtual Flow Exec(Context& context) const = 0;
  virtual void Bind(Binder& binder) = 0;

  Position position;
};

using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

void BindBlock(Block& block, Binder& binder);

// The variables of the script's global level or of one procedure, each in a slot.
class Scope {
 public:
  struct Slot {
    std::wstring name;
    bool isConstant = false;
  };
  struct Constant {
    std::int32_t slot;
    ExprPtr value;
  };

  // The slot of the name, or -1.
  std::int32_t Find(const std::wstring& lowerName) const;
  // A new slot for the name; -1 when the name is taken.
  std::int32_t Declare(const std::wstring& lowerName, const std::wstring& name);
  std::int32_t Size() const { return static_cast<std::int32_t>(slots.size()); }

  std::vector<Slot> slots;
  // Evaluated in order each time the scope starts.
  std::vector<Constant> constants;

 private:
  std::unordered_map<std::wstring, std::int32_t> names_;
};

struct Procedure {
  std::wstring name;
  std::wstring lowerName;
  bool isFunction = false;
  // A function's value is slot 0, the parameters follow it.
  std::int32_t firstParameter = 0;
  std::vector<bool> byValue;
  Scope scope;
  Block body;
  Position position;
};

struct NamedItem {
  std::wstring lowerName;
  Ref<Object> object;
  bool globalMembers = false;
};

struct Program {
  Scope globals;
  Block body;
  std::vector<std::unique_ptr<Procedure>> procedures;
  std::unordered_map<std::wstring, Procedure*> procedureNames;
  bool optionExplicit = false;
};

}  // namespace vbscript
