/*
 * Drives one engine through a fixed order of calls: set the site, InitNew, add JobInfo, parse,
 * then connect to run unless only checking. The engine reports errors back through OnScriptError,
 * which stores the position and texts in the site's fields. RunScript reads those fields after
 * parsing and after running to decide whether to throw. EngineCloser closes the engine on every
 * way out, by return or by throw.
 */
#include "engine/scripting/scriptsite.h"

#include <memory>

#include "base/exception.h"

namespace {

constexpr wchar_t kSource[] = L"scriptsite.cpp";

// Closes the engine on every way out of a run.
class EngineCloser {
 public:
  explicit EngineCloser(IActiveScript& engine) : engine_(engine) {}
  ~EngineCloser() { engine_.Close(); }
  EngineCloser(const EngineCloser&) = delete;
  EngineCloser& operator=(const EngineCloser&) = delete;

 private:
  IActiveScript& engine_;
};

}  // namespace

void ScriptSite::RunScript(const std::wstring& code, const std::wstring& language, IJob* job, bool parseOnly) {
  // Reset before each run because a non-zero line_ after the run is the only sign that the engine
  // reported an error; without this, a reused site would throw a stale error.
  line_ = 0;
  column_ = 0;
  sourceContext_ = 0;
  item_ = job;

  const std::unique_ptr<IActiveScript> engine = CreateScriptEngine(language);
  if (!engine) throw Exception(L"Failed to create script engine: " + language);
  // Declared after engine, so it is destroyed first, and Close runs while the engine still exists.
  EngineCloser closer(*engine);
  engine->SetTimeLimit(timeLimit_);
  if (engine->SetScriptSite(this) != platform::S_OK) throw Exception(L"Failed to set script site", 161, kSource);
  if (engine->InitNew() != platform::S_OK) throw Exception(L"Failed to initialise script parser", 168, kSource);
  if (engine->AddNamedItem(L"JobInfo", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS) != platform::S_OK) {
    throw Exception(L"Unable to add named items to script engine", 178, kSource);
  }
  platform::EXCEPINFO parseInfo{};
  if (engine->ParseScriptText(code, &parseInfo) != platform::S_OK) {
    // The engine's reason on a line of its own, so the position reads as it always has.
    const std::wstring& reason = excepInfo_.bstrDescription;
    throw Exception(L"Error at line " + std::to_wstring(line_) + L" column " + std::to_wstring(column_) +
                    (reason.empty() ? std::wstring() : L"\n" + reason));
  }
  if (parseOnly) return;
  if (engine->SetScriptState(ScriptState::Connected) != platform::S_OK) {
    throw Exception(L"Unable to start script", 208, kSource);
  }
  // SetScriptState returns S_OK even when the run fails, so a reported error shows up only here,
  // as the line that OnScriptError raised above 0.
  if (line_ == 0) return;
  // An error whose scode is E_ABORT is reported as a stop at the time limit instead of by its
  // position.
  const std::wstring where = excepInfo_.scode == E_ABORT ? std::wstring(L"Script stopped at its time limit")
                                                         : L"Script runtime error in line: " + std::to_wstring(line_) +
                                                               L" column: " + std::to_wstring(column_);
  throw Exception(where + L"\r\n" + excepInfo_.bstrSource + L"\r\n" + excepInfo_.bstrDescription + L"\r\n");
}

platform::HRESULT ScriptSite::GetItemInfo(const std::wstring&, platform::DWORD returnMask, IJob** item) {
  // With no job given, every reach for the item fails, so the engine raises its own error at that
  // point in the script.
  if (item_ == nullptr) return E_FAIL;
  if ((returnMask & SCRIPTINFO_IUNKNOWN) == 0) return E_FAIL;
  if (item == nullptr) return platform::E_POINTER;
  *item = item_;
  return platform::S_OK;
}

platform::HRESULT ScriptSite::OnScriptError(IActiveScriptError& error) {
  error.GetSourcePosition(&sourceContext_, &line_, &column_);
  // Cleared first so that no text from an earlier error remains where this error's
  // GetExceptionInfo leaves a field unset.
  excepInfo_ = platform::EXCEPINFO{};
  error.GetExceptionInfo(&excepInfo_);
  line_ += 1;
  column_ += 1;
  return platform::S_OK;
}
