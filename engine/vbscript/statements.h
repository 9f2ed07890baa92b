#pragma once
// The statement nodes.
#include "engine/vbscript/ast.h"
#include "engine/vbscript/expressions.h"

namespace vbscript {

// A call standing alone: Foo 1, 2 / Call Foo(1, 2) / obj.Method.
class CallStmt final : public Stmt {
 public:
  explicit CallStmt(ExprPtr call) : call(std::move(call)) {}
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr call;
};

class AssignStmt final : public Stmt {
 public:
  AssignStmt(ExprPtr target, ExprPtr value, AssignKind kind)
      : target(std::move(target)), value(std::move(value)), kind(kind) {}
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr target;
  ExprPtr value;
  AssignKind kind;

 private:
  // s = s & ...: the text is added to the variable's own instead of copying it.
  void AppendToTarget(Context& context) const;

  bool appendsToTarget_ = false;
};

class IfStmt final : public Stmt {
 public:
  struct Branch {
    ExprPtr condition;
    Block body;
  };
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  std::vector<Branch> branches;
  Block otherwise;
};

class SelectStmt final : public Stmt {
 public:
  struct Case {
    ExprList values;
    Block body;
  };
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr subject;
  std::vector<Case> cases;
  Block otherwise;
};

class ForStmt final : public Stmt {
 public:
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr counter;
  ExprPtr start;
  ExprPtr end;
  // Null for a step of 1.
  ExprPtr step;
  Block body;
};

class ForEachStmt final : public Stmt {
 public:
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr element;
  ExprPtr group;
  Block body;
};

class DoStmt final : public Stmt {
 public:
  // Where the condition stands and what it asks; While ... Wend is a Do While loop.
  enum class Test { None, WhileBefore, UntilBefore, WhileAfter, UntilAfter };
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  Test test = Test::None;
  ExprPtr condition;
  Block body;
};

class ExitStmt final : public Stmt {
 public:
  explicit ExitStmt(Flow flow) : flow(flow) {}
  Flow Exec(Context&) const override { return flow; }
  void Bind(Binder&) override {}

  Flow flow;
};

class OnErrorStmt final : public Stmt {
 public:
  explicit OnErrorStmt(bool resumeNext) : resumeNext(resumeNext) {}
  Flow Exec(Context& context) const override;
  void Bind(Binder&) override {}

  bool resumeNext;
};

// Dim a(3), b(): each array is made when the statement first runs; before, the name holds no
// array. Run again, it keeps the array it made.
class DimStmt final : public Stmt {
 public:
  struct Item {
    ExprPtr variable;
    // Empty for an array of no size, which ReDim sizes later; with bounds the array is fixed.
    std::vector<std::int32_t> bounds;
  };
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  std::vector<Item> items;
};

class ReDimStmt final : public Stmt {
 public:
  struct Item {
    ExprPtr variable;
    ExprList bounds;
  };
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  bool preserve = false;
  std::vector<Item> items;
};

class EraseStmt final : public Stmt {
 public:
  Flow Exec(Context& context) const override;
  void Bind(Binder& binder) override;

  ExprPtr variable;
};

}  // namespace vbscript
