/*
 * Converts numbers to and from text. FormatFloat writes through snprintf and FormatCurrency
 * through integer arithmetic. ParseNumber trims blanks and hands &H and &O forms to ParseRadix;
 * any other text it rebuilds as a plain ASCII number for strtod. Text that is not entirely a
 * number gives an empty optional rather than an error.
 */
#include "engine/vbscript/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vbscript {

std::wstring FormatFloat(double value, int significantDigits) {
  // Zero is handled separately, so negative zero also prints as 0 instead of -0.
  if (value == 0) return L"0";
  char buffer[64];
  // %G picks the plain or the exponent form and drops trailing zeros: with 15 digits, 1E15 gives
  // 1E+15 and 0.00001 gives 1E-05.
  std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

// scaled is the amount times 10000: 12345 stands for 1.2345 and -25000 for -2.5.
std::wstring FormatCurrency(std::int64_t scaled) {
  const bool negative = scaled < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::wstring text = std::to_wstring(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::wstring digits = std::to_wstring(fraction);
    // The fraction is padded to four places before zeros are trimmed: 500 becomes 0500, then 05,
    // giving .05.
    digits.insert(0, 4 - digits.size(), L'0');
    while (digits.back() == L'0') digits.pop_back();
    text += L'.' + digits;
  }
  return negative ? L'-' + text : text;
}

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0xA0; }

std::optional<double> ParseRadix(std::wstring_view digits, int radix) {
  // At most eight hex or eleven octal digits are accepted; longer text fails before the loop.
  if (digits.empty() || digits.size() > (radix == 16 ? 8u : 11u)) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : digits) {
    int digit;
    if (c >= L'0' && c <= L'9') {
      digit = c - L'0';
    } else if (radix == 16 && c >= L'a' && c <= L'f') {
      digit = c - L'a' + 10;
    } else if (radix == 16 && c >= L'A' && c <= L'F') {
      digit = c - L'A' + 10;
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
  }
  // Eleven octal digits can exceed 32 bits, so the value is checked after the loop.
  if (value > 0xFFFFFFFFu) return std::nullopt;
  // Four hex digits or fewer make a 16-bit number, more a 32-bit one; both wrap to negative.
  if (radix == 16 && digits.size() <= 4) return static_cast<double>(static_cast<std::int16_t>(value));
  // &HFFFF gives -1 and &H10000 gives 65536. &HFFFFFFFF gives -1, and octal always takes this
  // 32-bit path.
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

std::optional<double> ParseNumber(std::wstring_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  if (text.size() >= 2 && text[0] == L'&') {
    if (text[1] == L'H' || text[1] == L'h') return ParseRadix(text.substr(2), 16);
    if (text[1] == L'O' || text[1] == L'o') return ParseRadix(text.substr(2), 8);
    // An ampersand alone before the digits reads them as octal.
    return ParseRadix(text.substr(1), 8);
  }
  std::string ascii;
  std::size_t i = 0;
  // Only a single leading sign is taken.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ascii += static_cast<char>(text[i++]);
  bool digits = false;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      ascii += static_cast<char>(c);
      digits = true;
    } else if (c == L',' && digits) {
      continue;
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == L'.') {
    ascii += '.';
    for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
      ascii += static_cast<char>(text[i]);
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  // D is accepted as an exponent marker like E and is rewritten as e for strtod.
  if (i < text.size() && (text[i] == L'E' || text[i] == L'e' || text[i] == L'D' || text[i] == L'd')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ascii += static_cast<char>(text[i++]);
    bool exponentDigits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
      ascii += static_cast<char>(text[i]);
      exponentDigits = true;
    }
    if (!exponentDigits) return std::nullopt;
  }
  // Anything left over, as in 12abc or 1.2.3, means the text is no number.
  if (i != text.size()) return std::nullopt;
  return std::strtod(ascii.c_str(), nullptr);
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace vbscript
