// The conversion and formatting functions.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

Variant CBool(Context&, Arguments a) { return Variant::Boolean(ToBoolean(a[0])); }
Variant CByte(Context&, Arguments a) { return Variant::Byte(ToByte(a[0])); }
Variant CCur(Context&, Arguments a) { return Variant::Currency(ToCurrency(a[0])); }
Variant CDate(Context&, Arguments a) { return Variant::Date(ToDate(a[0])); }
Variant CDbl(Context&, Arguments a) { return Variant::Double(ToDouble(a[0])); }
Variant CInt(Context&, Arguments a) { return Variant::Integer(ToInteger(a[0])); }
Variant CLng(Context&, Arguments a) { return Variant::Long(ToLong(a[0])); }
Variant CSng(Context&, Arguments a) { return Variant::Single(ToSingle(a[0])); }
// A string is returned as given; anything else goes through ToString.
Variant CStr(Context&, Arguments a) { return a[0].IsString() ? a[0] : Variant::String(ToString(a[0])); }

// Hex and Oct show 16-bit numbers in 16 bits and every other number in 32.
Variant InRadix(const Variant& value, int radix) {
  // Null passes through as Null. Other values are first made a number, and that number's type
  // picks the width.
  if (value.IsNull()) return Variant::Null();
  const Variant number = ToNumber(value);
  std::uint32_t bits;
  const VarType type = number.Type();
  // An Integer -1 keeps 16 bits, 0xFFFF, so Hex gives FFFF; a Long -1 keeps 32 bits and gives
  // FFFFFFFF.
  if (type == VarType::Integer || type == VarType::Byte || type == VarType::Boolean) {
    bits = static_cast<std::uint16_t>(ToInteger(number));
  } else {
    bits = static_cast<std::uint32_t>(ToLong(number));
  }
  // Eleven octal digits cover 32 bits, so the digits and the terminator fit in 16 chars.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, radix == 16 ? "%X" : "%o", bits);
  // The digits are ASCII, so widening each char keeps the text.
  return Variant::String(std::wstring(buffer, buffer + std::char_traits<char>::length(buffer)));
}

Variant Hex(Context&, Arguments a) { return InRadix(a[0], 16); }
Variant Oct(Context&, Arguments a) { return InRadix(a[0], 8); }

// A tristate argument: -1 true, 0 false, -2 the default.
bool Tristate(Arguments a, std::size_t index, bool fallback) {
  if (!Given(a, index)) return fallback;
  const std::int32_t value = ToLong(a[index]);
  // -2 falls back just as an absent argument does; any other nonzero value, 1 included, counts as
  // true.
  if (value == -2) return fallback;
  return value != 0;
}

// How FormatNumber, FormatCurrency and FormatPercent differ, in the US English forms.
struct NumberStyle {
  const char* prefix;
  const char* suffix;
  double scale;
  // Negative amounts of money are shown in parentheses unless the script says otherwise.
  bool parenthesesByDefault;
};

constexpr NumberStyle kPlainNumber{"", "", 1.0, false};
constexpr NumberStyle kCurrency{"$", "", 1.0, true};
constexpr NumberStyle kPercent{"", "%", 100.0, false};

// Format(expression, digits after the point, leading digit, parentheses, grouping).
std::wstring FormattedNumber(Arguments a, const NumberStyle& style) {
  // Null is no number to show.
  if (a[0].IsNull()) Raise(err::kTypeMismatch);
  // The percent style multiplies by 100 first, so FormatPercent(0.125) formats 12.5 and shows
  // 12.50%.
  const double value = ToDouble(a[0]) * style.scale;
  std::int32_t digits = Given(a, 1) ? ToLong(a[1]) : -1;
  // -1 asks for the default of two places; after that, only 0 to 99 are allowed.
  if (digits == -1) digits = 2;
  if (digits < 0 || digits > 99) Raise(err::kInvalidCall);
  const bool leadingDigit = Tristate(a, 2, true);
  const bool parentheses = Tristate(a, 3, style.parenthesesByDefault);
  const bool group = Tristate(a, 4, true);
  // The largest double has 309 whole digits, and at most 99 decimals are asked for.
  char buffer[512];
  // The sign is dropped here and added back at the end, so grouping sees only digits; %.*f rounds
  // to the places asked for.
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::fabs(value));
  const std::string plain(buffer);
  const std::size_t point = plain.find('.');
  const std::string digitsBefore = plain.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : plain.substr(point);
  std::string whole;
  for (std::size_t i = 0; i < digitsBefore.size(); ++i) {
    // A comma goes before index i when the digits from i to the end number a multiple of three:
    // for 1234567 (seven digits) at i = 1 and i = 4, giving 1,234,567.
    if (group && i > 0 && (digitsBefore.size() - i) % 3 == 0) whole += ',';
    whole += digitsBefore[i];
  }
  // Without a leading digit, 0.5 shows as .50; a whole zero with no fraction stays 0.
  if (!leadingDigit && whole == "0" && !fraction.empty()) whole.clear();
  // A value that rounds to nothing but zeros gets no sign, so -0.001 with two places shows 0.00,
  // not -0.00.
  const bool negative = value < 0 && (whole + fraction).find_first_not_of("0.,") != std::string::npos;
  std::string text = style.prefix + whole + fraction + style.suffix;
  // The parentheses wrap the prefix too, so FormatCurrency(-1.5) gives ($1.50).
  if (negative) text = parentheses ? "(" + text + ")" : "-" + text;
  return std::wstring(text.begin(), text.end());
}

Variant FormatNumber(Context&, Arguments a) { return Variant::String(FormattedNumber(a, kPlainNumber)); }
Variant FormatCurrency(Context&, Arguments a) { return Variant::String(FormattedNumber(a, kCurrency)); }
Variant FormatPercent(Context&, Arguments a) { return Variant::String(FormattedNumber(a, kPercent)); }

Variant FormatDateTime(Context&, Arguments a) {
  const std::int32_t format = Given(a, 1) ? ToLong(a[1]) : 0;
  // The format code is checked before Null, so a code outside 0 to 4 raises Invalid procedure call
  // even when the date is Null.
  if (format < 0 || format > 4) Raise(err::kInvalidCall);
  if (a[0].IsNull()) Raise(err::kTypeMismatch);
  return Variant::String(FormatDate(ToDate(a[0]), format));
}

// The conversions are ValueOnly, so a statement that drops their value is refused; the other
// functions may stand anywhere.
constexpr Builtin kBuiltins[] = {
    {L"CBool", &CBool, 1, 1, CallPlace::ValueOnly},
    {L"CByte", &CByte, 1, 1, CallPlace::ValueOnly},
    {L"CCur", &CCur, 1, 1, CallPlace::ValueOnly},
    {L"CDate", &CDate, 1, 1, CallPlace::ValueOnly},
    {L"CDbl", &CDbl, 1, 1, CallPlace::ValueOnly},
    {L"CInt", &CInt, 1, 1, CallPlace::ValueOnly},
    {L"CLng", &CLng, 1, 1, CallPlace::ValueOnly},
    {L"CSng", &CSng, 1, 1, CallPlace::ValueOnly},
    {L"CStr", &CStr, 1, 1, CallPlace::ValueOnly},
    {L"Hex", &Hex, 1, 1},
    {L"Oct", &Oct, 1, 1},
    {L"FormatNumber", &FormatNumber, 1, 5},
    {L"FormatCurrency", &FormatCurrency, 1, 5},
    {L"FormatPercent", &FormatPercent, 1, 5},
    {L"FormatDateTime", &FormatDateTime, 1, 2},
};

}  // namespace

std::span<const Builtin> ConversionBuiltins() { return kBuiltins; }

}  // namespace vbscript
