#pragma once
// Runs (or checks) a script through the script host and gives the message of the exception
// RunScript throws; empty when it throws none.
#include <chrono>
#include <string>

#include "base/exception.h"
#include "engine/scripting/scriptsite.h"

inline std::wstring RunFailure(const std::wstring& code, const std::wstring& language, IJob* job, bool parseOnly,
                               std::chrono::milliseconds limit = ScriptSite::kDefaultTimeLimit) {
  ScriptSite site;
  site.SetTimeLimit(limit);
  try {
    site.RunScript(code, language, job, parseOnly);
  } catch (const Exception& error) {
    return error.GetMessage();
  }
  return std::wstring();
}
