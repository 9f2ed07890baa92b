// The tests of values (IsXxx, TypeName, VarType), the message box, the Err object, and the
// functions that would reach components of the machine, which this host does not offer.
#include <chrono>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

Variant IsEmpty(Context&, Arguments a) { return Variant::Boolean(a[0].IsEmpty()); }
Variant IsNull(Context&, Arguments a) { return Variant::Boolean(a[0].IsNull()); }
Variant IsNumeric(Context&, Arguments a) { return Variant::Boolean(vbscript::IsNumeric(a[0])); }
Variant IsObject(Context&, Arguments a) { return Variant::Boolean(a[0].IsObject()); }
Variant IsArray(Context&, Arguments a) { return Variant::Boolean(a[0].IsArray()); }
Variant IsDate(Context&, Arguments a) { return Variant::Boolean(vbscript::IsDate(a[0])); }
// TypeName and VarType hand the value to coercion helpers and only wrap the result.
Variant TypeName(Context&, Arguments a) { return Variant::String(TypeNameOf(a[0])); }
Variant VarType(Context&, Arguments a) { return Variant::Integer(static_cast<std::int16_t>(VarTypeOf(a[0]))); }

// The title a message box has when the script gives none.
constexpr const wchar_t* kMessageBoxTitle = L"VBScript";

// The prompt, buttons and title are converted before the host check, so a conversion error raises
// even when no box can be shown.
Variant MsgBox(Context& context, Arguments a) {
  const std::wstring prompt = ToString(a[0]);
  const std::int32_t buttons = Given(a, 1) ? ToLong(a[1]) : 0;
  const std::wstring title = Given(a, 2) ? ToString(a[2]) : std::wstring(kMessageBoxTitle);
  // Without a host, no box is shown and the call returns 1.
  if (context.host == nullptr) return Variant::Integer(1);
  const auto shown = std::chrono::steady_clock::now();
  // The host's answer is returned to the script as a 16-bit Integer.
  const int pressed = context.host->MessageBox(prompt, buttons, title);
  // The time the user took is not the script's.
  context.clock.AllowFor(std::chrono::steady_clock::now() - shown);
  return Variant::Integer(static_cast<std::int16_t>(pressed));
}

// CreateObject and GetObject both land here and always raise the cannot-create-object error. The
// error carries the first argument's text, or empty text when that argument is absent, missing or
// Null.
Variant NoComponent(Context&, Arguments a) {
  const std::wstring name = a.empty() || a[0].IsMissing() || a[0].IsNull() ? std::wstring() : ToString(a[0]);
  Raise(err::kCannotCreateObject, name);
}

// Wraps whatever context.err.Get() yields as an Object value.
Variant Err(Context& context, Arguments) { return Variant::Object(context.err.Get()); }

// This interpreter answers as the language's version 5.8 does.
Variant ScriptEngine(Context&, Arguments) { return Variant::String(L"VBScript"); }
Variant ScriptEngineMajorVersion(Context&, Arguments) { return Variant::Long(5); }
Variant ScriptEngineMinorVersion(Context&, Arguments) { return Variant::Long(8); }
Variant ScriptEngineBuildVersion(Context&, Arguments) { return Variant::Long(1); }

// A negative channel raises and one above 255 is clamped to 255. Red goes in the low byte, so
// RGB(255, 0, 300) gives 255 | 255 << 16 = 16711935.
Variant Rgb(Context&, Arguments a) {
  const auto channel = [](const Variant& value) {
    const std::int32_t level = ToLong(value);
    if (level < 0) Raise(err::kInvalidCall);
    return level > 255 ? 255 : level;
  };
  return Variant::Long(channel(a[0]) | channel(a[1]) << 8 | channel(a[2]) << 16);
}

// Each entry is the script name, the function, and the fewest and most arguments the call accepts.
constexpr Builtin kBuiltins[] = {
    {L"IsEmpty", &IsEmpty, 1, 1},
    {L"IsNull", &IsNull, 1, 1},
    {L"IsNumeric", &IsNumeric, 1, 1},
    {L"IsObject", &IsObject, 1, 1},
    {L"IsArray", &IsArray, 1, 1},
    {L"IsDate", &IsDate, 1, 1},
    {L"TypeName", &TypeName, 1, 1},
    {L"VarType", &VarType, 1, 1},
    {L"MsgBox", &MsgBox, 1, 5},
    {L"CreateObject", &NoComponent, 1, 2},
    {L"GetObject", &NoComponent, 0, 2},
    {L"Err", &Err, 0, 0},
    {L"RGB", &Rgb, 3, 3},
    {L"ScriptEngine", &ScriptEngine, 0, 0},
    {L"ScriptEngineMajorVersion", &ScriptEngineMajorVersion, 0, 0},
    {L"ScriptEngineMinorVersion", &ScriptEngineMinorVersion, 0, 0},
    {L"ScriptEngineBuildVersion", &ScriptEngineBuildVersion, 0, 0},
};

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole program.
std::span<const Builtin> InformationBuiltins() { return kBuiltins; }

}  // namespace vbscript
