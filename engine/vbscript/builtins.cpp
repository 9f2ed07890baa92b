/*
 * Builds two lookup tables on first use. One maps the lower-cased name of each entry of every
 * function group to that Builtin; the other maps lower-cased constant names to entries of the
 * static kConstants array. FindBuiltin and FindConstant search them. Each table is made once in a
 * function-local static, which C++ initializes only once even when threads race to it, and it is
 * never freed. FindConstant builds a new Variant from the plain entry each time. ComparesAsText
 * reads the optional compare-mode argument that several functions take.
 */
#include "engine/vbscript/builtins.h"

#include <string>
#include <unordered_map>

#include "engine/vbscript/coercion.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// The stored pointers point into each group's own table, so those tables must last for the whole
// program. emplace keeps the first entry for a lower-case name, so when two groups clash, the
// group listed earlier wins.
const std::unordered_map<std::wstring, const Builtin*>& FunctionTable() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<std::wstring, const Builtin*>;
    for (const auto group : {StringBuiltins(), ConversionBuiltins(), MathBuiltins(), DateBuiltins(), ArrayBuiltins(),
                             InformationBuiltins()}) {
      for (const Builtin& builtin : group) map->emplace(ToLower(builtin.name), &builtin);
    }
    return map;
  }();
  return *table;
}

// Kept as plain data: each program makes its own values from it, so no value is shared
// between the threads that run scripts.
struct NamedConstant {
  const wchar_t* name;
  // Chooses the Variant type FindConstant makes: Text reads text, while Integer and Long read
  // number.
  enum Kind { Text, Integer, Long } kind;
  std::int32_t number;
  std::wstring_view text;
};

// constexpr, so kConstants is filled at compile time with no constructors run.
constexpr NamedConstant Text(const wchar_t* name, std::wstring_view text) {
  return {name, NamedConstant::Text, 0, text};
}
constexpr NamedConstant Integer(const wchar_t* name, std::int32_t number) {
  return {name, NamedConstant::Integer, number, {}};
}
constexpr NamedConstant Long(const wchar_t* name, std::int32_t number) {
  return {name, NamedConstant::Long, number, {}};
}

using namespace std::string_view_literals;

// vbNullChar uses a string_view literal so that its length is one; a plain L"\0" would be read up
// to its null and give an empty text. vbObjectError's 0x80040000 does not fit a signed 32-bit
// value, so the cast makes it the negative Long -2147221504. Values above 32767 are made with
// Long.
constexpr NamedConstant kConstants[] = {
    Text(L"vbCr", L"\r"),
    Text(L"vbLf", L"\n"),
    Text(L"vbCrLf", L"\r\n"),
    Text(L"vbNewLine", L"\r\n"),
    Text(L"vbTab", L"\t"),
    Text(L"vbFormFeed", L"\f"),
    Text(L"vbVerticalTab", L"\v"),
    Text(L"vbNullString", L""),
    Text(L"vbNullChar", L"\0"sv),
    Integer(L"vbTrue", -1),
    Integer(L"vbFalse", 0),
    Integer(L"vbUseDefault", -2),
    Integer(L"vbBinaryCompare", 0),
    Integer(L"vbTextCompare", 1),
    Integer(L"vbDatabaseCompare", 2),
    Integer(L"vbOKOnly", 0),
    Integer(L"vbOKCancel", 1),
    Integer(L"vbAbortRetryIgnore", 2),
    Integer(L"vbYesNoCancel", 3),
    Integer(L"vbYesNo", 4),
    Integer(L"vbRetryCancel", 5),
    Integer(L"vbCritical", 16),
    Integer(L"vbQuestion", 32),
    Integer(L"vbExclamation", 48),
    Integer(L"vbInformation", 64),
    Integer(L"vbDefaultButton1", 0),
    Integer(L"vbDefaultButton2", 256),
    Integer(L"vbDefaultButton3", 512),
    Integer(L"vbDefaultButton4", 768),
    Integer(L"vbApplicationModal", 0),
    Integer(L"vbSystemModal", 4096),
    Integer(L"vbMsgBoxHelpButton", 16384),
    Long(L"vbMsgBoxSetForeground", 65536),
    Long(L"vbMsgBoxRight", 524288),
    Long(L"vbMsgBoxRtlReading", 1048576),
    Integer(L"vbOK", 1),
    Integer(L"vbCancel", 2),
    Integer(L"vbAbort", 3),
    Integer(L"vbRetry", 4),
    Integer(L"vbIgnore", 5),
    Integer(L"vbYes", 6),
    Integer(L"vbNo", 7),
    Integer(L"vbEmpty", 0),
    Integer(L"vbNull", 1),
    Integer(L"vbInteger", 2),
    Integer(L"vbLong", 3),
    Integer(L"vbSingle", 4),
    Integer(L"vbDouble", 5),
    Integer(L"vbCurrency", 6),
    Integer(L"vbDate", 7),
    Integer(L"vbString", 8),
    Integer(L"vbObject", 9),
    Integer(L"vbError", 10),
    Integer(L"vbBoolean", 11),
    Integer(L"vbVariant", 12),
    Integer(L"vbDataObject", 13),
    Integer(L"vbDecimal", 14),
    Integer(L"vbByte", 17),
    Integer(L"vbArray", 8192),
    Integer(L"vbUseSystemDayOfWeek", 0),
    Integer(L"vbSunday", 1),
    Integer(L"vbMonday", 2),
    Integer(L"vbTuesday", 3),
    Integer(L"vbWednesday", 4),
    Integer(L"vbThursday", 5),
    Integer(L"vbFriday", 6),
    Integer(L"vbSaturday", 7),
    Integer(L"vbUseSystem", 0),
    Integer(L"vbFirstJan1", 1),
    Integer(L"vbFirstFourDays", 2),
    Integer(L"vbFirstFullWeek", 3),
    Integer(L"vbGeneralDate", 0),
    Integer(L"vbLongDate", 1),
    Integer(L"vbShortDate", 2),
    Integer(L"vbLongTime", 3),
    Integer(L"vbShortTime", 4),
    Long(L"vbObjectError", static_cast<std::int32_t>(0x80040000u)),
    Long(L"vbBlack", 0x000000),
    Long(L"vbRed", 0x0000FF),
    Long(L"vbGreen", 0x00FF00),
    Long(L"vbYellow", 0x00FFFF),
    Long(L"vbBlue", 0xFF0000),
    Long(L"vbMagenta", 0xFF00FF),
    Long(L"vbCyan", 0xFFFF00),
    Long(L"vbWhite", 0xFFFFFF),
};

const std::unordered_map<std::wstring, const NamedConstant*>& ConstantTable() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<std::wstring, const NamedConstant*>;
    for (const NamedConstant& constant : kConstants) map->emplace(ToLower(constant.name), &constant);
    return map;
  }();
  return *table;
}

}  // namespace

// An absent or missing mode means binary. Mode 0 is binary and any other value in range is text.
// With highestMode 1 (Split), mode 2 raises Invalid procedure call, while Filter passes 2 and
// takes it as text. ToLong's own conversion errors come before the range check.
bool ComparesAsText(Arguments arguments, std::size_t index, std::int32_t highestMode) {
  if (!Given(arguments, index)) return false;
  const std::int32_t mode = ToLong(arguments[index]);
  if (mode < 0 || mode > highestMode) Raise(err::kInvalidCall);
  return mode != 0;
}

// The name must already be lower-case, since the keys are; the view is copied into a wstring for
// the lookup.
const Builtin* FindBuiltin(std::wstring_view lowerName) {
  const auto& table = FunctionTable();
  const auto found = table.find(std::wstring(lowerName));
  return found == table.end() ? nullptr : found->second;
}

// Integer constants are narrowed to 16 bits; every Integer entry lies between -2 and 16384, so
// none wraps. The Long case leaves the switch and falls to the return after it.
std::optional<Variant> FindConstant(std::wstring_view lowerName) {
  const auto& table = ConstantTable();
  const auto found = table.find(std::wstring(lowerName));
  if (found == table.end()) return std::nullopt;
  const NamedConstant& constant = *found->second;
  switch (constant.kind) {
    case NamedConstant::Text:
      return Variant::String(constant.text);
    case NamedConstant::Integer:
      return Variant::Integer(static_cast<std::int16_t>(constant.number));
    case NamedConstant::Long:
      break;
  }
  return Variant::Long(constant.number);
}

}  // namespace vbscript
