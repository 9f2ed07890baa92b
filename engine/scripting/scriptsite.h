#pragma once
// The script host: creates the engine of a language, gives it the job object as the named item
// "JobInfo" (its properties reachable as members and as global names), and checks a script
// (parse only, nothing runs) or runs it, turning the engine's errors into exceptions with the
// error's line and column.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scripting/active_script.h"

class ScriptSite : public IActiveScriptSite {
 public:
  // How long a run may take unless the site is told otherwise.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{10000};

  ScriptSite() = default;
  ScriptSite(const ScriptSite&) = delete;
  ScriptSite& operator=(const ScriptSite&) = delete;

  // Checks (parseOnly) or runs the code in the language's engine with the job (may be null:
  // the script then fails where it reaches JobInfo). Throws Exception: "Failed to create script
  // engine: " and the language; "Error at line L column C", then the engine's reason on the
  // next line, for a script that does not compile; "Script runtime error in line: L column:
  // C", CR LF, the error's source, CR LF, its description, CR LF for one that fails while it
  // runs, with "Script stopped at its time limit" in place of the position for one stopped.
  void RunScript(const std::wstring& code, const std::wstring& language, IJob* job, bool parseOnly);

  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

  // The name is not looked at: every named item is the job.
  platform::HRESULT GetItemInfo(const std::wstring& name, platform::DWORD returnMask, IJob** item) override;
  // Keeps the error's position, counted from 1, and its texts.
  platform::HRESULT OnScriptError(IActiveScriptError& error) override;

 private:
  platform::DWORD sourceContext_ = 0;
  std::uint32_t line_ = 0;
  std::int32_t column_ = 0;
  IJob* item_ = nullptr;
  platform::EXCEPINFO excepInfo_{};
  std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
};
