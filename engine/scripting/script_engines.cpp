/*
 * Maps a language name to its engine, and carries an engine's error to the site as an
 * IActiveScriptError whose position and texts are fixed at construction and handed back on
 * request.
 */
#include "engine/scripting/active_script.h"
#include "engine/scripting/jscript_engine.h"
#include "engine/scripting/vbscript_engine.h"
#include "platform/ascii_case.h"

std::unique_ptr<IActiveScript> CreateScriptEngine(const std::wstring& progId) {
  // Names match without regard to ASCII case, so "VBScript" and "VBSCRIPT" both give the VBScript
  // engine. Any other name gives null, which RunScript turns into an exception.
  const std::wstring name = platform::AsciiLower(progId);
  if (name == L"vbscript") return std::make_unique<VbscriptEngine>();
  if (name == L"jscript") return std::make_unique<JscriptEngine>();
  return nullptr;
}

ScriptErrorReport::ScriptErrorReport(std::uint32_t line, std::int32_t character, std::wstring source,
                                     std::wstring description, platform::HRESULT scode)
    : line_(line),
      character_(character),
      source_(std::move(source)),
      description_(std::move(description)),
      scode_(scode) {}

platform::HRESULT ScriptErrorReport::GetSourcePosition(platform::DWORD* sourceContext, std::uint32_t* line,
                                                       std::int32_t* character) {
  // The source context is always 0, and any out pointer that is null is skipped.
  if (sourceContext) *sourceContext = 0;
  if (line) *line = line_;
  if (character) *character = character_;
  return platform::S_OK;
}

platform::HRESULT ScriptErrorReport::GetExceptionInfo(platform::EXCEPINFO* info) {
  // Only info itself is checked; EXCEPINFO fields other than the three below are left as the
  // caller set them.
  if (info == nullptr) return platform::E_POINTER;
  info->bstrSource = source_;
  info->bstrDescription = description_;
  info->scode = scode_;
  return platform::S_OK;
}
