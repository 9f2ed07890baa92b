#pragma once
// Numbers as text, in the form the language writes and reads them (a point for the decimals,
// a comma between thousands).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vbscript {

// Up to the given significant digits (15 for Double, 7 for Single), with an exponent ("1E+15",
// "1E-05") where the plain form would need more.
std::wstring FormatFloat(double value, int significantDigits);
// Up to four decimals, trailing zeros dropped.
std::wstring FormatCurrency(std::int64_t scaled);
// The number a text stands for when the language converts it: blanks around it, a sign,
// thousands commas, decimals, an exponent, or &H and &O forms. Empty when it is no number.
std::optional<double> ParseNumber(std::wstring_view text);

// Rounds half to even, as the language's conversions to whole numbers do.
double RoundHalfEven(double value);

}  // namespace vbscript
