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

struct Builtin {
  // As the language spells it; found without regard to case.
  const wchar_t* name;
  Variant (*function)(Context& context, Arguments arguments);
  std::int8_t minArguments;
  std::int8_t maxArguments;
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

}  // namespace vbscript
