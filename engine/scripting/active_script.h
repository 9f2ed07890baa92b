#pragma once
// The contract between a script host and a script engine, as the Windows scripting interfaces
// shape it: the host gives the engine a site that answers for the named items and hears of the
// script's errors; the engine parses script text and runs it. The engines live in this program
// ("VBScript": the interpreter of engine/vbscript, "JScript": duktape); nothing is registered
// with the system.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/kernel/com.h"
#include "platform/win_types.h"

class IJob;

inline constexpr platform::DWORD SCRIPTITEM_ISVISIBLE = 0x2;
inline constexpr platform::DWORD SCRIPTITEM_GLOBALMEMBERS = 0x8;
inline constexpr platform::DWORD SCRIPTINFO_IUNKNOWN = 0x1;
inline constexpr platform::DWORD SCRIPTINFO_ITYPEINFO = 0x2;

inline constexpr platform::HRESULT E_NOTIMPL = static_cast<platform::HRESULT>(0x80004001u);
inline constexpr platform::HRESULT E_FAIL = static_cast<platform::HRESULT>(0x80004005u);
inline constexpr platform::HRESULT E_UNEXPECTED = static_cast<platform::HRESULT>(0x8000FFFFu);
// The error was handed to the site's OnScriptError.
inline constexpr platform::HRESULT SCRIPT_E_REPORTED = static_cast<platform::HRESULT>(0x80020101u);
// The scode of a run that the engine stopped at its time limit; the position reported with it
// is not where the script was.
inline constexpr platform::HRESULT E_ABORT = static_cast<platform::HRESULT>(0x80004004u);

enum class ScriptState { Uninitialized = 0, Started = 1, Connected = 2 };

class IActiveScriptError {
 public:
  virtual ~IActiveScriptError() = default;
  // Where the error is, counted from 0.
  virtual platform::HRESULT GetSourcePosition(platform::DWORD* sourceContext, std::uint32_t* line,
                                              std::int32_t* character) = 0;
  virtual platform::HRESULT GetExceptionInfo(platform::EXCEPINFO* info) = 0;
};

class IActiveScriptSite {
 public:
  virtual ~IActiveScriptSite() = default;
  // The object of a named item, asked for with SCRIPTINFO_IUNKNOWN: the only kind of named
  // item is the job object.
  virtual platform::HRESULT GetItemInfo(const std::wstring& name, platform::DWORD returnMask, IJob** item) = 0;
  virtual platform::HRESULT OnScriptError(IActiveScriptError& error) = 0;
};

class IActiveScript {
 public:
  virtual ~IActiveScript() = default;
  virtual platform::HRESULT SetScriptSite(IActiveScriptSite* site) = 0;
  virtual platform::HRESULT InitNew() = 0;
  // The item is visible to the script under its name; with SCRIPTITEM_GLOBALMEMBERS its
  // members are also global names.
  virtual platform::HRESULT AddNamedItem(const std::wstring& name, platform::DWORD flags) = 0;
  // Compiles the text without running any of it. A compile error goes to the site's
  // OnScriptError and the call fails with SCRIPT_E_REPORTED.
  virtual platform::HRESULT ParseScriptText(const std::wstring& code, platform::EXCEPINFO* info) = 0;
  // Connected runs the parsed text. A run-time error goes to the site's OnScriptError; the call
  // itself still succeeds.
  virtual platform::HRESULT SetScriptState(ScriptState state) = 0;
  virtual platform::HRESULT Close() = 0;
  // How long a run may take before the engine stops it with a run-time error.
  virtual void SetTimeLimit(std::chrono::milliseconds limit) = 0;
};

// The engine registered under the name, compared without regard to case: "VBScript" or
// "JScript". Null for any other name.
std::unique_ptr<IActiveScript> CreateScriptEngine(const std::wstring& progId);

// An error as the engines report it to the site.
class ScriptErrorReport : public IActiveScriptError {
 public:
  // The line and character counted from 0; the scode as the engine's own error code.
  ScriptErrorReport(std::uint32_t line, std::int32_t character, std::wstring source, std::wstring description,
                    platform::HRESULT scode);

  platform::HRESULT GetSourcePosition(platform::DWORD* sourceContext, std::uint32_t* line,
                                      std::int32_t* character) override;
  platform::HRESULT GetExceptionInfo(platform::EXCEPINFO* info) override;

 private:
  std::uint32_t line_;
  std::int32_t character_;
  std::wstring source_;
  std::wstring description_;
  platform::HRESULT scode_;
};
