#pragma once
// The state of one run: the global variables, the frame of the running procedure, the Err
// object, and the bounds that keep a script from running forever or exhausting the stack.
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/vbscript/ast.h"
#include "engine/vbscript/err_object.h"
#include "engine/vbscript/host.h"
#include "engine/vbscript/run_clock.h"

namespace vbscript {

struct Frame {
  // Every variable of the procedure; a parameter passed by reference points at the caller's.
  Variant** slots = nullptr;
  bool resumeNext = false;
};

class Context {
 public:
  Context(const Program& program, const std::vector<NamedItem>& items, Host* host, std::chrono::milliseconds timeLimit);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  const Program& program;
  const std::vector<NamedItem>& items;
  Host* host;
  std::vector<Variant> globals;
  Frame* frame = nullptr;
  Ref<ErrObject> err;
  // The statement running now, whose position a run-time error reports.
  const Stmt* current = nullptr;
  // The state of Rnd.
  std::uint32_t randomSeed = 0x50000;
  // What Rnd(0) gives before any Rnd: the seed's first value.
  float lastRandom = 0x50000 / 16777216.0f;

  // The bound of the run, which the statements and the built-in functions count their work on.
  RunClock clock;

  // Counts a step of the script on the clock.
  void Step(const Stmt* statement) {
    current = statement;
    clock.Spend(kStatementWork);
  }
  // Raises "Out of stack space" when the next level of calls could exhaust the thread's stack.
  void CheckStack() const;

  // Gives each constant of the scope its value.
  void StartScope(const Scope& scope, Variant** slots);

 private:
  const char* stackLimit_;
};

// Runs the statements in order, taking each error to Err while On Error Resume Next is on.
Flow ExecBlock(const Block& block, Context& context);

// Calls a procedure of the script with the argument expressions; parameters passed by reference
// take the caller's variables where the argument names one, and write back to an array element
// named as the argument when the procedure returns. A function's value is returned.
Variant CallProcedure(Context& context, const Procedure& procedure, const ExprList& arguments);

// The lowest stack address the interpreter may reach on this thread, with a margin for the
// calls it makes at any one level.
const char* StackLimit();
// Raises "Out of stack space" below the limit.
void CheckStackAgainst(const char* limit);

}  // namespace vbscript
