#include "engine/vbscript/context.h"

#include <pthread.h>

#include <array>
#include <cstdint>
#include <optional>

#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

// Left free below the deepest level, for what one level of the interpreter and a built-in
// function use before the next check.
constexpr std::size_t kStackMargin = std::size_t{256} << 10;
// Procedures with up to this many variables keep them on the machine stack.
constexpr std::size_t kInlineSlots = 8;

}  // namespace

const char* StackLimit() {
  pthread_attr_t attributes;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
  }
  if (low == nullptr || size <= 2 * kStackMargin) {
    // Unknown bounds: allow a megabyte below this point, which every thread of the program has.
    char here;
    const auto address = reinterpret_cast<std::uintptr_t>(&here);
    return reinterpret_cast<const char*>(address - (std::uintptr_t{1} << 20));
  }
  return static_cast<const char*>(low) + kStackMargin;
}

void CheckStackAgainst(const char* limit) {
  char here;
  if (&here < limit) Raise(err::kOutOfStackSpace);
}

Context::Context(const Program& program, const std::vector<NamedItem>& items, Host* host,
                 std::chrono::milliseconds timeLimit)
    : program(program),
      items(items),
      host(host),
      globals(static_cast<std::size_t>(program.globals.Size())),
      err(new ErrObject),
      clock(timeLimit),
      stackLimit_(StackLimit()) {}

void Context::CheckStack() const { CheckStackAgainst(stackLimit_); }

void Context::StartScope(const Scope& scope, Variant** slots) {
  for (const Scope::Constant& constant : scope.constants) {
    *slots[constant.slot] = constant.value->Eval(*this);
  }
}

Flow ExecBlock(const Block& block, Context& context) {
  // Blocks nest as deep as the parser let them, which may be more than is left of the stack
  // deep inside a recursion.
  context.CheckStack();
  for (const StmtPtr& statement : block) {
    context.Step(statement.get());
    if (!context.frame->resumeNext) {
      const Flow flow = statement->Exec(context);
      if (flow != Flow::Normal) return flow;
      continue;
    }
    try {
      const Flow flow = statement->Exec(context);
      if (flow != Flow::Normal) return flow;
    } catch (const ScriptError& error) {
      context.err->Set(error);
    }
  }
  return Flow::Normal;
}

namespace {

class FrameSwitch {
 public:
  FrameSwitch(Context& context, Frame& frame) : context_(context), previous_(context.frame) { context.frame = &frame; }
  ~FrameSwitch() { context_.frame = previous_; }
  FrameSwitch(const FrameSwitch&) = delete;
  FrameSwitch& operator=(const FrameSwitch&) = delete;

 private:
  Context& context_;
  Frame* previous_;
};

// An array element passed by reference, to be written back from the parameter's slot.
struct ElementArgument {
  const Expr* argument;
  ArrayElement element;
  std::size_t slot;
};

void WriteBack(Context& context, std::vector<ElementArgument>& elements, Variant** slots) {
  for (ElementArgument& passed : elements) passed.argument->WriteBack(context, passed.element, *slots[passed.slot]);
}

void RunBody(Context& context, const Procedure& procedure, Variant** slots) {
  Frame frame{slots};
  FrameSwitch active(context, frame);
  context.StartScope(procedure.scope, slots);
  ExecBlock(procedure.body, context);
}

Variant RunProcedure(Context& context, const Procedure& procedure, const ExprList& arguments, Variant* storage,
                     Variant** slots) {
  const std::size_t count = procedure.scope.slots.size();
  for (std::size_t i = 0; i < count; ++i) slots[i] = &storage[i];
  std::vector<ElementArgument> elements;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::size_t slot = static_cast<std::size_t>(procedure.firstParameter) + i;
    if (!procedure.byValue[i]) {
      if (Variant* variable = arguments[i]->Reference(context)) {
        slots[slot] = variable;
        continue;
      }
      if (std::optional<ArrayElement> element = arguments[i]->Element(context)) {
        storage[slot] = std::move(element->value);
        elements.push_back({arguments[i].get(), std::move(*element), slot});
        continue;
      }
    }
    storage[slot] = arguments[i]->Eval(context);
  }
  try {
    RunBody(context, procedure, slots);
  } catch (const ScriptError&) {
    // What the procedure did to the elements before it failed stays done.
    try {
      WriteBack(context, elements, slots);
    } catch (const ScriptError&) {
      // The procedure's own error is the one to report.
    }
    throw;
  }
  WriteBack(context, elements, slots);
  if (!procedure.isFunction) return Variant();
  return std::move(*slots[0]);
}

}  // namespace

Variant CallProcedure(Context& context, const Procedure& procedure, const ExprList& arguments) {
  if (arguments.size() != procedure.byValue.size()) Raise(err::kWrongArgumentCount, procedure.name);
  context.CheckStack();
  const std::size_t count = procedure.scope.slots.size();
  if (count <= kInlineSlots) {
    std::array<Variant, kInlineSlots> storage;
    std::array<Variant*, kInlineSlots> slots;
    return RunProcedure(context, procedure, arguments, storage.data(), slots.data());
  }
  std::vector<Variant> storage(count);
  std::vector<Variant*> slots(count);
  return RunProcedure(context, procedure, arguments, storage.data(), slots.data());
}

}  // namespace vbscript
