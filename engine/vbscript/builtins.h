#pragma once
// The language's built-in functions and constants, found by their lower-case names.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/vbscript/variant.h"

namespace vbscript {

class Context;

using Arguments = std::span<Variant>;

// Where a call of a function may stand.
enum class CallPlace : std::uint8_t {
  Anywhere,
  // A conversion: its value may not be dropped by a statement (error 458).
  ValueOnly,
  // A statement of the language: it gives no value to use (error 13).
  StatementOnly,
};

struct Builtin {
  // As the language spells it; found without regard to case.
  const wchar_t* name;
  Variant (*function)(Context& context, Arguments arguments);
  std::int8_t minArguments;
  std::int8_t maxArguments;
  CallPlace place = CallPlace::Anywhere;
};

const Builtin* FindBuiltin(std::wstring_view lowerName);
// A new value of the constant, or none.
std::optional<Variant> FindConstant(std::wstring_view lowerName);

// The tables of each group of functions.
std::span<const Builtin> StringBuiltins();
std::span<const Builtin> ConversionBuiltins();
std::span<const Builtin> MathBuiltins();
std::span<const Builtin> DateBuiltins();
std::span<const Builtin> ArrayBuiltins();
std::span<const Builtin> InformationBuiltins();

// Whether the optional argument was given (present and not left out).
inline bool Given(Arguments arguments, std::size_t index) {
  return index < arguments.size() && !arguments[index].IsMissing();
}

// The compare mode argument, when given: 0 binary, 1 text, up to the highest mode the function
// takes (2, the database's own, compares as text); any other raises "Invalid procedure call".
bool ComparesAsText(Arguments arguments, std::size_t index, std::int32_t highestMode);

}  // namespace vbscript
