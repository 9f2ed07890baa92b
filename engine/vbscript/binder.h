#pragma once
// Resolves every name of a parsed program once, in this order: a variable of the procedure, a
// variable of the script, a procedure, a named item, a member of a named item that lends its
// members, a built-in function or constant. A name that is none of these becomes a new variable
// of its scope, unless Option Explicit is on.
#include <vector>

#include "engine/vbscript/ast.h"

namespace vbscript {

class NameExpr;
struct Builtin;

class Binder {
 public:
  Binder(Program& program, const std::vector<NamedItem>& items) : program_(program), items_(items) {}

  // The global code first, so that the names it makes are the script's when the procedures
  // use them.
  void BindProgram();

  // The name as a value or as the target of an assignment.
  ExprPtr ResolveName(NameExpr& name);
  // The name applied to arguments: a call, an array element or a member with arguments.
  ExprPtr ResolveApplied(NameExpr& name, ExprList arguments);
  // The variable that ReDim sizes: declared in the current scope when there is none.
  ExprPtr ResolveVariable(NameExpr& name);

 private:
  struct Found;
  Found Find(const NameExpr& name, bool applied);
  ExprPtr Declare(const NameExpr& name);
  ExprPtr VariableNode(const Found& found, const NameExpr& name);

  Program& program_;
  const std::vector<NamedItem>& items_;
  Procedure* procedure_ = nullptr;
};

}  // namespace vbscript
