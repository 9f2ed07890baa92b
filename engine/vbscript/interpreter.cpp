/*
 * Drives a script through two stages. Parse tokenises and parses the source into a new Program,
 * then binds its names against the named items, and keeps the program only when both steps
 * succeed. Run executes the kept program in a fresh Context. Both stages turn the interpreter's
 * exceptions into a ScriptFailure instead of letting them escape. Named items must be added before
 * Parse, because binding reads items_ at that point.
 */
#include "engine/vbscript/interpreter.h"

#include <new>

#include "engine/vbscript/ast.h"
#include "engine/vbscript/binder.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/parser.h"
#include "engine/vbscript/text.h"

namespace vbscript {

Interpreter::Interpreter(Host* host) : host_(host) {}

Interpreter::~Interpreter() = default;

void Interpreter::AddNamedItem(const std::wstring& name, Ref<Object> object, bool globalMembers) {
  // The name is stored in lower case so that it matches the lower-case names that tokens carry for
  // lookups.
  items_.push_back(NamedItem{ToLower(name), std::move(object), globalMembers});
}

std::optional<ScriptFailure> Interpreter::Parse(std::wstring_view source) {
  // The program is built separately and moved into program_ only on success, so a failed parse
  // leaves no program and a later Run reports a syntax error.
  auto program = std::make_unique<Program>();
  try {
    vbscript::Parse(source, *program);
    Binder(*program, items_).BindProgram();
  } catch (const CompileError& error) {
    program_.reset();
    return ScriptFailure{error.number, ErrorText(error.number), kCompileErrorSource, error.line, error.column};
  } catch (const ScriptError& error) {
    // A literal beyond the bounds of strings.
    program_.reset();
    return ScriptFailure{error.Number(), error.Description(), kCompileErrorSource, 1, 1};
  }
  program_ = std::move(program);
  return std::nullopt;
}

std::wstring TimeLimitText(std::chrono::milliseconds limit) {
  const auto count = limit.count();
  // Whole seconds are written in seconds, singular only for exactly one: 1000 gives "1 second",
  // 5000 gives "5 seconds" and 1500 gives "1500 milliseconds".
  const std::wstring bound = count % 1000 == 0
                                 ? std::to_wstring(count / 1000) + (count == 1000 ? L" second" : L" seconds")
                                 : std::to_wstring(count) + L" milliseconds";
  return L"The script did not end within " + bound + L" and was stopped";
}

std::optional<ScriptFailure> Interpreter::Run() {
  // Without a successfully parsed program nothing runs, and the result is a syntax error at 1,1.
  if (!program_) return ScriptFailure{err::kSyntaxError, ErrorText(err::kSyntaxError), kCompileErrorSource, 1, 1};
  Context context(*program_, items_, host_, timeLimit_);
  // A run-time failure is placed at the statement the context last recorded as current, or at 1,1
  // when no statement had started.
  const auto failure = [&context](std::int32_t number, std::wstring description, std::wstring source) {
    const Position at = context.current ? context.current->position : Position{1, 1};
    return ScriptFailure{number, std::move(description), std::move(source), at.line, at.column};
  };
  try {
    // The global frame holds one pointer per global variant of the context; the slots and the
    // frame live in this scope and must outlive ExecBlock.
    std::vector<Variant*> slots(context.globals.size());
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = &context.globals[i];
    Frame frame{slots.data()};
    context.frame = &frame;
    context.StartScope(program_->globals, slots.data());
    ExecBlock(program_->body, context);
  } catch (const ScriptError& error) {
    return failure(error.Number(), error.Description(), error.Source());
  } catch (const ScriptTimedOut&) {
    return failure(err::kAborted, TimeLimitText(timeLimit_), kRuntimeErrorSource);
  } catch (const std::bad_alloc&) {
    return failure(err::kOutOfMemory, ErrorText(err::kOutOfMemory), kRuntimeErrorSource);
  }
  return std::nullopt;
}

}  // namespace vbscript
