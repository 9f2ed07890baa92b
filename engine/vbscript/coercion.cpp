#include "engine/vbscript/coercion.h"

#include <cmath>
#include <limits>

#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/numbers.h"
#include "engine/vbscript/object.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// Every conversion of a string to a number passes through here. Text that ParseNumber rejects
// raises Type mismatch, and a result that is not finite raises Overflow instead of passing
// infinity on.
double StringToDouble(const std::wstring& text) {
  const auto number = ParseNumber(text);
  if (!number) Raise(err::kTypeMismatch);
  if (!std::isfinite(*number)) Raise(err::kOverflow);
  return *number;
}

std::int64_t RoundedWhole(const Variant& value, double low, double high) {
  const double rounded = RoundHalfEven(ToDouble(value));
  // The range test is negated so that a NaN, for which every comparison is false, raises Overflow
  // too instead of reaching the cast.
  if (!(rounded >= low && rounded <= high)) Raise(err::kOverflow);
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

Variant ValueOf(const Variant& value) {
  if (!value.IsObject()) return value;
  Object* object = value.AsObject();
  // An object variable holding Nothing is a null pointer, which raises Object not set instead of
  // being invoked.
  if (object == nullptr) Raise(err::kObjectNotSet);
  return object->Invoke(kDefaultMember, InvokeKind::Get, {});
}

bool IsNumericType(VarType type) {
  switch (type) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
    case VarType::Boolean:
      return true;
    default:
      return false;
  }
}

bool IsNumeric(const Variant& value) {
  if (IsNumericType(value.Type()) || value.IsEmpty()) return true;
  if (value.IsString()) return ParseNumber(value.AsString()).has_value();
  return false;
}

bool IsDate(const Variant& value) {
  if (value.Type() == VarType::Date) return true;
  // Text is read with the current year, so a yearless "1/15" counts as a date, just as ToDate
  // would read it.
  if (value.IsString()) return ParseDate(value.AsString(), SplitDate(Now()).year).has_value();
  return false;
}

double ToDouble(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      Raise(err::kInvalidUseOfNull);
    case VarType::Boolean:
      // True is -1, with all bits set in two's complement, and False is 0.
      return value.AsBoolean() ? -1 : 0;
    case VarType::Byte:
      return value.AsByte();
    case VarType::Integer:
      return value.AsInteger();
    case VarType::Long:
      return value.AsLong();
    case VarType::Single:
      return value.AsSingle();
    case VarType::Double:
    case VarType::Date:
      return value.AsDouble();
    case VarType::Currency:
      // Currency is held as a whole count of ten-thousandths, so a stored 15000 reads as 1.5.
      return static_cast<double>(value.AsCurrency()) / 10000.0;
    case VarType::String:
      return StringToDouble(value.AsString());
    case VarType::Object:
      return ToDouble(ValueOf(value));
    default:
      Raise(err::kTypeMismatch);
  }
}

float ToSingle(const Variant& value) {
  const double d = ToDouble(value);
  if (std::fabs(d) > std::numeric_limits<float>::max()) Raise(err::kOverflow);
  return static_cast<float>(d);
}

// Whole types and Empty convert directly, without the round trip through double. Every other type,
// strings and Currency included, is rounded by RoundedWhole into the 32-bit range.
std::int32_t ToLong(const Variant& value) {
  switch (value.Type()) {
    case VarType::Long:
      return value.AsLong();
    case VarType::Integer:
      return value.AsInteger();
    case VarType::Byte:
      return value.AsByte();
    case VarType::Boolean:
      return value.AsBoolean() ? -1 : 0;
    case VarType::Empty:
      return 0;
    default:
      return static_cast<std::int32_t>(RoundedWhole(value, -2147483648.0, 2147483647.0));
  }
}

std::int16_t ToInteger(const Variant& value) {
  return static_cast<std::int16_t>(RoundedWhole(value, -32768.0, 32767.0));
}

std::uint8_t ToByte(const Variant& value) {
  // True is all bits set, as in every other whole type.
  if (value.Type() == VarType::Boolean) return value.AsBoolean() ? 255 : 0;
  return static_cast<std::uint8_t>(RoundedWhole(value, 0.0, 255.0));
}

std::int64_t ToCurrency(const Variant& value) {
  if (value.Type() == VarType::Currency) return value.AsCurrency();
  // Scales to ten-thousandths before rounding, so 1.23456 becomes 12345.6 and rounds to 12346. A
  // Currency value skips this and keeps its exact count.
  const double scaled = RoundHalfEven(ToDouble(value) * 10000.0);
  // This constant is 2^63. Keeping the magnitude strictly below it keeps the cast within int64,
  // and the negated form also sends NaN to Overflow.
  if (!(std::fabs(scaled) < 9.2233720368547758e18)) Raise(err::kOverflow);
  return static_cast<std::int64_t>(scaled);
}

bool ToBoolean(const Variant& value) {
  switch (value.Type()) {
    case VarType::Boolean:
      return value.AsBoolean();
    case VarType::String: {
      // Words are checked before numbers. CBool("false") is False, CBool("0") goes through
      // StringToDouble, and text that is neither a word nor a number raises Type mismatch.
      if (const auto word = BooleanWord(value.AsString())) return *word;
      return StringToDouble(value.AsString()) != 0;
    }
    default:
      return ToDouble(value) != 0;
  }
}

std::optional<bool> BooleanWord(const std::wstring& text) {
  // Tries True, then False, each against the plain and the hashed spelling. The first match wins;
  // no match gives no value.
  for (const bool truth : {true, false}) {
    if (CompareStrings(text, truth ? L"True" : L"False", true) == 0 ||
        CompareStrings(text, truth ? L"#TRUE#" : L"#FALSE#", true) == 0) {
      return truth;
    }
  }
  return std::nullopt;
}

double ToDate(const Variant& value) {
  double date;
  switch (value.Type()) {
    case VarType::Date:
      return value.AsDate();
    case VarType::String: {
      // The current year fills in dates written without one.
      if (const auto parsed = ParseDate(value.AsString(), SplitDate(Now()).year)) return *parsed;
      // Text that is no date but a number is that many days (CDate("1") is 12/31/1899).
      date = StringToDouble(value.AsString());
      break;
    }
    default:
      date = ToDouble(value);
      break;
  }
  // Only numeric text and non-string values reach this check. A parsed date string returns
  // earlier, because ValidDay has already held its year to 100 to 9999.
  if (!IsValidDate(date)) Raise(err::kOverflow);
  return date;
}

std::wstring ToString(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return std::wstring();
    case VarType::Null:
      Raise(err::kInvalidUseOfNull);
    case VarType::Boolean:
      return value.AsBoolean() ? L"True" : L"False";
    case VarType::Byte:
      return std::to_wstring(value.AsByte());
    case VarType::Integer:
      return std::to_wstring(value.AsInteger());
    case VarType::Long:
      return std::to_wstring(value.AsLong());
    case VarType::Single:
      return FormatFloat(value.AsSingle(), 7);
    case VarType::Double:
      return FormatFloat(value.AsDouble(), 15);
    case VarType::Currency:
      return FormatCurrency(value.AsCurrency());
    case VarType::Date:
      return FormatDate(value.AsDate(), 0);
    case VarType::String:
      return value.AsString();
    case VarType::Object:
      return ToString(ValueOf(value));
    default:
      Raise(err::kTypeMismatch);
  }
}

// Numbers (Boolean among them), Date and Null keep their types for the operators. Strings always
// become Double, even "5".
Variant ToNumber(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return Variant::Integer(0);
    case VarType::String:
      return Variant::Double(StringToDouble(value.AsString()));
    case VarType::Object:
      return ToNumber(ValueOf(value));
    case VarType::Null:
    case VarType::Date:
      return value;
    default:
      if (IsNumericType(value.Type())) return value;
      Raise(err::kTypeMismatch);
  }
}

Variant FromWhole(std::int64_t value) {
  // Picks the narrowest type: 300 stays Integer, 40000 becomes Long and 3000000000 becomes Double.
  if (value >= -32768 && value <= 32767) return Variant::Integer(static_cast<std::int16_t>(value));
  if (value >= -2147483648LL && value <= 2147483647LL) return Variant::Long(static_cast<std::int32_t>(value));
  return Variant::Double(static_cast<double>(value));
}

std::wstring TypeNameOf(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
      return L"Empty";
    case VarType::Null:
      return L"Null";
    case VarType::Integer:
      return L"Integer";
    case VarType::Long:
      return L"Long";
    case VarType::Single:
      return L"Single";
    case VarType::Double:
      return L"Double";
    case VarType::Currency:
      return L"Currency";
    case VarType::Date:
      return L"Date";
    case VarType::String:
      return L"String";
    case VarType::Object:
      // An object variable holding no object reports "Nothing"; otherwise the object gives its own
      // type name.
      return value.AsObject() ? value.AsObject()->TypeName() : L"Nothing";
    case VarType::Error:
      return L"Error";
    case VarType::Boolean:
      return L"Boolean";
    case VarType::Byte:
      return L"Byte";
    case VarType::Array:
      return L"Variant()";
    default:
      return L"Unknown";
  }
}

std::int32_t VarTypeOf(const Variant& value) {
  // Arrays report the Array flag OR-ed with Variant rather than their stored type.
  if (value.IsArray()) return static_cast<std::int32_t>(VarType::Array) | static_cast<std::int32_t>(VarType::Variant);
  return static_cast<std::int32_t>(value.Type());
}

}  // namespace vbscript
