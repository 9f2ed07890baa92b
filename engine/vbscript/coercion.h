#pragma once
// The language's conversions between its types (the rules behind CStr, CLng, CDbl, CBool,
// CDate and the operators). Each raises the language's error for a value it cannot convert:
// "Invalid use of Null", "Type mismatch" or "Overflow".
#include <cstdint>
#include <optional>
#include <string>

#include "engine/vbscript/variant.h"

namespace vbscript {

// An object stands for the value of its default member; every other value for itself.
Variant ValueOf(const Variant& value);

bool IsNumericType(VarType type);
// Whether CDbl would take the value (IsNumeric): numbers, Booleans, Empty and numeric text.
bool IsNumeric(const Variant& value);
// Whether CDate would take the value (IsDate).
bool IsDate(const Variant& value);

double ToDouble(const Variant& value);
float ToSingle(const Variant& value);
std::int32_t ToLong(const Variant& value);
std::int16_t ToInteger(const Variant& value);
std::uint8_t ToByte(const Variant& value);
std::int64_t ToCurrency(const Variant& value);
bool ToBoolean(const Variant& value);
// The Boolean a word stands for: True or False, plain or between hashes (#TRUE#), in any case.
std::optional<bool> BooleanWord(const std::wstring& text);
double ToDate(const Variant& value);
std::wstring ToString(const Variant& value);

// The value as a number of its own type: text becomes Double, Empty becomes Integer 0, Boolean
// stays Boolean.
Variant ToNumber(const Variant& value);
// A whole number in the smallest of Integer, Long or Double that holds it.
Variant FromWhole(std::int64_t value);

// The names and numbers TypeName and VarType give.
std::wstring TypeNameOf(const Variant& value);
std::int32_t VarTypeOf(const Variant& value);

}  // namespace vbscript
