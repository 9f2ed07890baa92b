#pragma once
// An interpreter of the VBScript language. A script is parsed once (to a syntax tree whose
// names are resolved then) and may then be run. The named items of the host are objects the
// script reaches by name; an item that lends its members makes them reachable as global names.
//
// A run is bounded: it ends with an error when its time is up, when calls nest deeper than the
// thread's stack allows, or when its strings and arrays outgrow the interpreter's memory bound.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vbscript/host.h"
#include "engine/vbscript/object.h"

namespace vbscript {

struct Program;
struct NamedItem;

// A compile or run-time error, as the language reports it.
struct ScriptFailure {
  std::int32_t number = 0;
  std::wstring description;
  std::wstring source;
  // 1-based; a run-time error gives the position of the statement that failed.
  std::int32_t line = 0;
  std::int32_t column = 0;
};

class Interpreter {
 public:
  // The host shows the script's message boxes; without one every box answers OK.
  explicit Interpreter(Host* host = nullptr);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Items are added before the script is parsed, which resolves the names they lend.
  void AddNamedItem(const std::wstring& name, Ref<Object> object, bool globalMembers);
  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

  // Parses the script; the compile error, if any. Nothing of the script runs.
  std::optional<ScriptFailure> Parse(std::wstring_view source);
  // Runs the script parsed last; the error that ended it, if any.
  std::optional<ScriptFailure> Run();

 private:
  Host* host_;
  std::vector<NamedItem> items_;
  std::unique_ptr<Program> program_;
  std::chrono::milliseconds timeLimit_{10000};
};

// "The script did not end within ... and was stopped."
std::wstring TimeLimitText(std::chrono::milliseconds limit);

}  // namespace vbscript
