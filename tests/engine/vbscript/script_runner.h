#pragma once
// Runs a script in the interpreter and collects what it shows: each message box's prompt, in
// order, joined by "|".
#include <chrono>
#include <optional>
#include <string>

#include "engine/vbscript/host.h"
#include "engine/vbscript/interpreter.h"

namespace vbscript_test {

struct Outcome {
  std::wstring output;
  // Set when the script did not compile or ended with a run-time error.
  std::optional<vbscript::ScriptFailure> failure;
  bool compiled = false;
};

class RecordingHost : public vbscript::Host {
 public:
  int MessageBox(const std::wstring& prompt, int buttons, const std::wstring& title) override {
    if (!output.empty()) output += L"|";
    output += prompt;
    lastButtons = buttons;
    lastTitle = title;
    return answer;
  }

  std::wstring output;
  int lastButtons = 0;
  std::wstring lastTitle;
  int answer = 1;
};

inline Outcome Run(const std::wstring& source, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  RecordingHost host;
  vbscript::Interpreter interpreter(&host);
  interpreter.SetTimeLimit(limit);
  Outcome outcome;
  outcome.failure = interpreter.Parse(source);
  if (outcome.failure) return outcome;
  outcome.compiled = true;
  outcome.failure = interpreter.Run();
  outcome.output = host.output;
  return outcome;
}

}  // namespace vbscript_test
