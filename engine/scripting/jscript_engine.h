#pragma once
// The "JScript" engine: duktape behind the scripting contract. A named item is a global object
// whose accessor properties read and write the job object; with global members the same
// accessors are also properties of the global object. alert shows its text through the
// program's message-box hook.
//
// duktape reports a line for its errors but no column: the column is always reported as 0.
// A run is bounded in time (duktape's execution time-out check between instructions; inside
// duktape's own functions, the allocator, which refuses once the time is up, and the work its
// searches count) and in memory (the allocator refuses beyond its bound); duktape turns each
// refusal into an error.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/scripting/active_script.h"
#include "engine/vbscript/run_clock.h"

struct duk_hthread;

class JscriptEngine final : public IActiveScript {
 public:
  JscriptEngine() = default;
  ~JscriptEngine() override;
  JscriptEngine(const JscriptEngine&) = delete;
  JscriptEngine& operator=(const JscriptEngine&) = delete;

  platform::HRESULT SetScriptSite(IActiveScriptSite* site) override;
  platform::HRESULT InitNew() override;
  platform::HRESULT AddNamedItem(const std::wstring& name, platform::DWORD flags) override;
  platform::HRESULT ParseScriptText(const std::wstring& code, platform::EXCEPINFO* info) override;
  platform::HRESULT SetScriptState(ScriptState state) override;
  platform::HRESULT Close() override;
  void SetTimeLimit(std::chrono::milliseconds limit) override { timeLimit_ = limit; }

  // For the engine's callbacks.
  IJob* Job();
  bool TimedOut() const;
  // Counts work done inside duktape's own functions (string searches, regular expressions);
  // true once the time is up.
  bool Spend(std::size_t units);
  void* Allocate(std::size_t size);
  void* Reallocate(void* block, std::size_t size);
  void Free(void* block);
  void NoteThrowLine(int line) { thrownLine_ = line; }
  // Moves the time limit on by a time the script spent waiting for its user (an alert).
  void AllowFor(std::chrono::steady_clock::duration waited) { clock_->AllowFor(waited); }

 private:
  void Report(bool running, bool timedOut = false);

  IActiveScriptSite* site_ = nullptr;
  duk_hthread* heap_ = nullptr;
  std::wstring itemName_;
  bool parsed_ = false;
  std::chrono::milliseconds timeLimit_{10000};
  // Set while the script runs.
  std::optional<vbscript::RunClock> clock_;
  std::size_t allocated_ = 0;
  int thrownLine_ = 0;
};
