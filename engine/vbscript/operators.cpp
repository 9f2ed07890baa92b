/*
 * Implements the language's arithmetic, concatenation, logical and comparison operators on
 * Variants. Most operators first reduce their operands with ValueOf or ToNumber and return Null
 * when either side is Null. They then pick a result kind with Wider and compute in int64, in long
 * double currency units or in double. The result is narrowed through WholeResult, FloatResult,
 * CurrencyResult or DateResult, which widen to a larger kind or raise Overflow. Add, Subtract and
 * Compare take a fast path when both operands are Integer or Long, and errors are raised through
 * Raise rather than returned.
 */
#include "engine/vbscript/operators.h"

#include <cmath>
#include <limits>

#include "engine/vbscript/coercion.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/numbers.h"
#include "engine/vbscript/object.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// The kinds of arithmetic, ordered so that the wider of two whole or floating kinds wins.
enum class Kind { Byte, Integer, Long, Single, Double, Currency, Date };

// Every type not listed here, Boolean included, counts as Integer.
Kind KindOf(VarType type) {
  switch (type) {
    case VarType::Byte:
      return Kind::Byte;
    case VarType::Long:
      return Kind::Long;
    case VarType::Single:
      return Kind::Single;
    case VarType::Double:
      return Kind::Double;
    case VarType::Currency:
      return Kind::Currency;
    case VarType::Date:
      return Kind::Date;
    default:
      return Kind::Integer;
  }
}

// Date wins over everything, and Currency with a floating kind gives Double. Otherwise the later
// enum entry wins, so Byte with Long gives Long and Integer with Single gives Single.
Kind Wider(Kind a, Kind b) {
  if (a == Kind::Date || b == Kind::Date) return Kind::Date;
  if (a == Kind::Currency || b == Kind::Currency) {
    const Kind other = a == Kind::Currency ? b : a;
    return other == Kind::Single || other == Kind::Double ? Kind::Double : Kind::Currency;
  }
  return a > b ? a : b;
}

bool IsWhole(Kind kind) { return kind == Kind::Byte || kind == Kind::Integer || kind == Kind::Long; }

// True is -1, with every bit set. Unlisted types give 0, so callers pass only whole kinds or
// Booleans.
std::int64_t WholeOf(const Variant& v) {
  switch (v.Type()) {
    case VarType::Byte:
      return v.AsByte();
    case VarType::Long:
      return v.AsLong();
    case VarType::Boolean:
      return v.AsBoolean() ? -1 : 0;
    case VarType::Integer:
      return v.AsInteger();
    default:
      return 0;
  }
}

// A whole result in the kind of its operands, or the next wider kind that holds it.
Variant WholeResult(std::int64_t value, Kind kind) {
  // A result stays Byte only within 0 to 255. Byte and Integer results then try Integer, and every
  // kind falls back to Long and then Double. So Integer 32767 + 1 gives Long 32768, and Byte 200 +
  // 100 gives Integer 300.
  if (kind == Kind::Byte && value >= 0 && value <= 255) return Variant::Byte(static_cast<std::uint8_t>(value));
  if (kind != Kind::Long) {
    if (value >= -32768 && value <= 32767) return Variant::Integer(static_cast<std::int16_t>(value));
  }
  if (value >= -2147483648LL && value <= 2147483647LL) return Variant::Long(static_cast<std::int32_t>(value));
  return Variant::Double(static_cast<double>(value));
}

Variant DoubleResult(double value) {
  if (!std::isfinite(value)) Raise(err::kOverflow);
  return Variant::Double(value);
}

Variant FloatResult(double value, Kind kind) {
  // A Single result beyond the Single range becomes Double rather than overflowing; DoubleResult
  // raises Overflow only for an infinity or NaN.
  if (kind == Kind::Single && std::fabs(value) <= std::numeric_limits<float>::max()) {
    return Variant::Single(static_cast<float>(value));
  }
  return DoubleResult(value);
}

Variant DateResult(double value) {
  // Dates outside the fixed serial range, infinities and NaN raise Overflow.
  if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0) Raise(err::kOverflow);
  return Variant::Date(value);
}

Variant CurrencyResult(long double scaled) {
  // The bound is 2^63, so the cast below cannot overflow; the negated test also catches NaN.
  if (!(std::fabs(scaled) < 9.2233720368547758e18L)) Raise(err::kOverflow);
  return Variant::Currency(static_cast<std::int64_t>(scaled));
}

enum class Op { Add, Subtract, Multiply };

// Operands already numbers (ToNumber), neither Null.
Variant Arithmetic(Op op, const Variant& a, const Variant& b) {
  const Kind kind = Wider(KindOf(a.Type()), KindOf(b.Type()));
  if (IsWhole(kind)) {
    const std::int64_t x = WholeOf(a);
    const std::int64_t y = WholeOf(b);
    // An int64 holds any sum or product of two 32-bit values, so the kind is chosen afterwards
    // from the exact result.
    const std::int64_t r = op == Op::Add ? x + y : op == Op::Subtract ? x - y : x * y;
    return WholeResult(r, kind);
  }
  if (kind == Kind::Currency) {
    const long double x = ToCurrency(a);
    const long double y = ToCurrency(b);
    // Currency values carry a scale of 10000, so a product carries it twice and is divided once.
    // For example, 1.5 * 2 is 15000 * 20000 / 10000 = 30000, which is 3. The division is rounded
    // in the current mode.
    if (op == Op::Multiply) return CurrencyResult(std::nearbyint(x * y / 10000.0L));
    return CurrencyResult(op == Op::Add ? x + y : x - y);
  }
  const double x = ToDouble(a);
  const double y = ToDouble(b);
  const double r = op == Op::Add ? x + y : op == Op::Subtract ? x - y : x * y;
  if (kind == Kind::Date) {
    // A product involving a date is a plain Double, not a date.
    if (op == Op::Multiply) return DoubleResult(r);
    // The distance between two dates is a number of days, not a date.
    if (op == Op::Subtract && a.Type() == VarType::Date && b.Type() == VarType::Date) return DoubleResult(r);
    // A date plus a number, or a date minus a number, stays a Date if it is within range.
    return DateResult(r);
  }
  return FloatResult(r, kind);
}

bool IsSmallWhole(VarType type) { return type == VarType::Long || type == VarType::Integer; }

}  // namespace

Variant Add(const Variant& a, const Variant& b) {
  // This path runs before any conversion. Integer plus Integer stays Integer unless the sum leaves
  // its range; if either side is Long, Long is tried first.
  if (IsSmallWhole(a.Type()) && IsSmallWhole(b.Type())) {
    const Kind kind = a.Type() == VarType::Long || b.Type() == VarType::Long ? Kind::Long : Kind::Integer;
    return WholeResult(WholeOf(a) + WholeOf(b), kind);
  }
  // An object is replaced by its default value and the addition is tried again.
  if (a.IsObject() || b.IsObject()) return Add(ValueOf(a), ValueOf(b));
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // + on two strings joins them, like &.
  if (a.IsString() && b.IsString()) return Concatenate(a, b);
  if (a.IsEmpty() && b.IsEmpty()) return Variant::Integer(0);
  // Empty plus a string gives the string unchanged; Empty plus anything else gives that value as a
  // number.
  if (a.IsEmpty()) return b.IsString() ? b : ToNumber(b);
  if (b.IsEmpty()) return a.IsString() ? a : ToNumber(a);
  return Arithmetic(Op::Add, ToNumber(a), ToNumber(b));
}

Variant Subtract(const Variant& a, const Variant& b) {
  if (IsSmallWhole(a.Type()) && IsSmallWhole(b.Type())) {
    const Kind kind = a.Type() == VarType::Long || b.Type() == VarType::Long ? Kind::Long : Kind::Integer;
    return WholeResult(WholeOf(a) - WholeOf(b), kind);
  }
  // Unlike Add, Subtract never joins strings, and Null is tested only after conversion.
  const Variant x = ToNumber(a);
  const Variant y = ToNumber(b);
  if (x.IsNull() || y.IsNull()) return Variant::Null();
  return Arithmetic(Op::Subtract, x, y);
}

Variant Multiply(const Variant& a, const Variant& b) {
  const Variant x = ToNumber(a);
  const Variant y = ToNumber(b);
  if (x.IsNull() || y.IsNull()) return Variant::Null();
  return Arithmetic(Op::Multiply, x, y);
}

Variant Divide(const Variant& a, const Variant& b) {
  const Variant x = ToNumber(a);
  const Variant y = ToNumber(b);
  if (x.IsNull() || y.IsNull()) return Variant::Null();
  const double dividend = ToDouble(x);
  const double divisor = ToDouble(y);
  // 0/0 raises Overflow; any other number divided by zero raises Division by zero.
  if (divisor == 0) Raise(dividend == 0 ? err::kOverflow : err::kDivisionByZero);
  const Kind kind = Wider(KindOf(x.Type()), KindOf(y.Type()));
  // Division always gives a floating result: Single when the wider kind is Single, otherwise
  // Double. So 6/3 is Double 2, and Currency or Date operands also give Double.
  return FloatResult(dividend / divisor, kind == Kind::Single ? Kind::Single : Kind::Double);
}

namespace {

// The operands of \ and Mod: rounded to whole numbers, kept as Integer when both fit it.
bool WholeOperands(const Variant& a, const Variant& b, std::int64_t& x, std::int64_t& y, Kind& kind) {
  const Variant p = ToNumber(a);
  const Variant q = ToNumber(b);
  if (p.IsNull() || q.IsNull()) return false;
  const Kind wide = Wider(KindOf(p.Type()), KindOf(q.Type()));
  // Byte and Integer keep their kind; every other kind, including Single, Double and Currency, is
  // computed as Long.
  kind = wide == Kind::Byte || wide == Kind::Integer ? wide : Kind::Long;
  x = ToLong(p);
  y = ToLong(q);
  // A divisor that becomes zero raises Division by zero, as in 5 Mod 0.4.
  if (y == 0) Raise(err::kDivisionByZero);
  return true;
}

}  // namespace

Variant IntegerDivide(const Variant& a, const Variant& b) {
  std::int64_t x, y;
  Kind kind;
  if (!WholeOperands(a, b, x, y, kind)) return Variant::Null();
  return WholeResult(x / y, kind);
}

Variant Modulo(const Variant& a, const Variant& b) {
  std::int64_t x, y;
  Kind kind;
  if (!WholeOperands(a, b, x, y, kind)) return Variant::Null();
  return WholeResult(x % y, kind);
}

Variant Power(const Variant& a, const Variant& b) {
  const Variant x = ToNumber(a);
  const Variant y = ToNumber(b);
  if (x.IsNull() || y.IsNull()) return Variant::Null();
  const double base = ToDouble(x);
  const double exponent = ToDouble(y);
  // Zero to a negative power, and a negative base with a fractional exponent, raise Invalid
  // procedure call instead of giving infinity or NaN.
  if (base == 0 && exponent < 0) Raise(err::kInvalidCall);
  if (base < 0 && exponent != std::floor(exponent)) Raise(err::kInvalidCall);
  // The result is always Double, even for 2 ^ 2.
  return DoubleResult(std::pow(base, exponent));
}

Variant Negate(const Variant& a) {
  const Variant x = ToNumber(a);
  switch (x.Type()) {
    case VarType::Null:
      return x;
    case VarType::Byte:
    case VarType::Boolean:
    case VarType::Integer:
      // Negation widens like the other whole results: -(-32768) becomes Long 32768. Byte and
      // Boolean negate to Integer, so -True is 1.
      return WholeResult(-WholeOf(x), Kind::Integer);
    case VarType::Long:
      return WholeResult(-WholeOf(x), Kind::Long);
    case VarType::Single:
      // Negating a Single cannot overflow, so it is not checked.
      return Variant::Single(-x.AsSingle());
    case VarType::Currency:
      return CurrencyResult(-static_cast<long double>(x.AsCurrency()));
    case VarType::Date:
      return DateResult(-x.AsDate());
    default:
      // Double, and any type not listed above, negates as Double.
      return Variant::Double(-ToDouble(x));
  }
}

Variant Concatenate(const Variant& a, const Variant& b) {
  const Variant x = ValueOf(a);
  const Variant y = ValueOf(b);
  // Null and Empty join like an empty string, unless both sides are Null.
  if (x.IsNull() && y.IsNull()) return Variant::Null();
  if (x.IsNull() || x.IsEmpty()) return y.IsString() ? y : Variant::String(ToString(y));
  if (y.IsNull() || y.IsEmpty()) return x.IsString() ? x : Variant::String(ToString(x));
  // Strings are used in place by reference; only non-strings are converted, into these
  // temporaries.
  const std::wstring left = x.IsString() ? std::wstring() : ToString(x);
  const std::wstring right = y.IsString() ? std::wstring() : ToString(y);
  const std::wstring& l = x.IsString() ? x.AsString() : left;
  const std::wstring& r = y.IsString() ? y.AsString() : right;
  // The combined length is checked before the joined string is built.
  CheckStringLength(l.size() + r.size());
  std::wstring joined;
  joined.reserve(l.size() + r.size());
  joined.append(l).append(r);
  return Variant::String(std::move(joined));
}

namespace {

enum class Logic { And, Or, Xor, Eqv, Imp };

// A logical operand: Boolean stays Boolean, every other value a whole number.
Variant LogicalOperand(const Variant& v) {
  // An object is reduced to its default value first.
  const Variant x = ValueOf(v);
  switch (x.Type()) {
    case VarType::Null:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
      return x;
    case VarType::Empty:
      return Variant::Integer(0);
    case VarType::String:
      // Text is a number, or else a Boolean word ("#FALSE#").
      if (!ParseNumber(x.AsString())) {
        if (const auto word = BooleanWord(x.AsString())) return Variant::Boolean(*word);
      }
      // Numeric text, and text that is neither a number nor a Boolean word, goes through ToLong.
      return Variant::Long(ToLong(x));
    default:
      return Variant::Long(ToLong(x));
  }
}

std::int64_t Bits(Logic op, std::int64_t x, std::int64_t y) {
  switch (op) {
    case Logic::And:
      return x & y;
    case Logic::Or:
      return x | y;
    case Logic::Xor:
      return x ^ y;
    case Logic::Eqv:
      // Eqv and Imp work on all 64 bits, and the result is narrowed to the operands' kind
      // afterwards. So True Eqv True is -1, which is True.
      return ~(x ^ y);
    case Logic::Imp:
      return ~x | y;
  }
  return 0;
}

Variant Logical(Logic op, const Variant& a, const Variant& b) {
  const Variant x = LogicalOperand(a);
  const Variant y = LogicalOperand(b);
  if (x.IsNull() || y.IsNull()) {
    // Null is "unknown": the result is known only where the other side settles it.
    const Variant& other = x.IsNull() ? y : x;
    if (other.IsNull()) return other;
    const std::int64_t bits = WholeOf(other);
    switch (op) {
      case Logic::And:
        if (bits == 0) return other;
        return Variant::Null();
      case Logic::Or:
        if (bits == -1) return other;
        return Variant::Null();
      case Logic::Imp:
        if (x.IsNull()) return bits == -1 ? other : Variant::Null();
        return bits == 0 ? (other.Type() == VarType::Boolean ? Variant::Boolean(true) : WholeResult(-1, Kind::Integer))
                         : Variant::Null();
      default:
        return Variant::Null();
    }
  }
  const std::int64_t r = Bits(op, WholeOf(x), WholeOf(y));
  // Two Booleans give a Boolean. Otherwise the result is cut to the wider whole kind by truncating
  // its bits.
  if (x.Type() == VarType::Boolean && y.Type() == VarType::Boolean) return Variant::Boolean(r != 0);
  const Kind kind = Wider(KindOf(x.Type()), KindOf(y.Type()));
  // A Boolean mixed with a number counts as Integer, so True And 12 gives Integer 12.
  if (kind == Kind::Byte) return Variant::Byte(static_cast<std::uint8_t>(r));
  if (kind == Kind::Integer) return Variant::Integer(static_cast<std::int16_t>(r));
  return Variant::Long(static_cast<std::int32_t>(r));
}

}  // namespace

Variant And(const Variant& a, const Variant& b) { return Logical(Logic::And, a, b); }
Variant Or(const Variant& a, const Variant& b) { return Logical(Logic::Or, a, b); }
Variant Xor(const Variant& a, const Variant& b) { return Logical(Logic::Xor, a, b); }
Variant Eqv(const Variant& a, const Variant& b) { return Logical(Logic::Eqv, a, b); }
Variant Imp(const Variant& a, const Variant& b) { return Logical(Logic::Imp, a, b); }

Variant Not(const Variant& a) {
  const Variant x = LogicalOperand(a);
  switch (x.Type()) {
    case VarType::Null:
      return x;
    case VarType::Boolean:
      return Variant::Boolean(!x.AsBoolean());
    case VarType::Byte:
      return Variant::Byte(static_cast<std::uint8_t>(~x.AsByte()));
    case VarType::Integer:
      return Variant::Integer(static_cast<std::int16_t>(~x.AsInteger()));
    default:
      // Long is the only case left, because LogicalOperand yields only Null, Boolean, Byte,
      // Integer or Long.
      return Variant::Long(~x.AsLong());
  }
}

namespace {

// A NaN operand orders Equal here, because neither test holds.
Ordering Order(double x, double y) {
  if (x < y) return Ordering::Less;
  if (x > y) return Ordering::Greater;
  return Ordering::Equal;
}

Ordering FromCompare(int result) {
  return result < 0 ? Ordering::Less : result > 0 ? Ordering::Greater : Ordering::Equal;
}

}  // namespace

Ordering Compare(const Variant& a, const Variant& b, bool aIsLiteral, bool bIsLiteral) {
  // Integer and Long compare exactly, without any conversion.
  if (IsSmallWhole(a.Type()) && IsSmallWhole(b.Type())) {
    const std::int64_t x = WholeOf(a);
    const std::int64_t y = WholeOf(b);
    return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal;
  }
  if (a.IsObject() || b.IsObject()) return Compare(ValueOf(a), ValueOf(b), aIsLiteral, bIsLiteral);
  if (a.IsNull() || b.IsNull()) return Ordering::Null;
  // Arrays and missing arguments raise Type mismatch; Null has already been handled, so Null
  // against an array gives Null.
  if (a.IsArray() || b.IsArray() || a.IsMissing() || b.IsMissing()) Raise(err::kTypeMismatch);
  // Two strings always compare as text.
  if (a.IsString() && b.IsString()) return FromCompare(CompareStrings(a.AsString(), b.AsString(), false));
  if (a.IsString() || b.IsString()) {
    const Variant& text = a.IsString() ? a : b;
    const Variant& other = a.IsString() ? b : a;
    const bool textIsLiteral = a.IsString() ? aIsLiteral : bIsLiteral;
    const bool otherIsLiteral = a.IsString() ? bIsLiteral : aIsLiteral;
    Ordering textFirst;
    // For a string against a non-string there are four cases. Against Empty, the string is
    // compared with the empty string. A literal number against numeric text compares as numbers. A
    // string literal is compared with the other value's text. Otherwise the string orders after
    // the value, whatever its content.
    if (other.IsEmpty()) {
      textFirst = FromCompare(CompareStrings(text.AsString(), L"", false));
    } else if (otherIsLiteral && IsNumeric(text)) {
      textFirst = Order(ToDouble(text), ToDouble(other));
    } else if (textIsLiteral) {
      textFirst = FromCompare(CompareStrings(text.AsString(), ToString(other), false));
    } else {
      textFirst = Ordering::Greater;
    }
    // The order was worked out with the text on the left, so it is reversed when the text is b.
    if (a.IsString()) return textFirst;
    return textFirst == Ordering::Less      ? Ordering::Greater
           : textFirst == Ordering::Greater ? Ordering::Less
                                            : textFirst;
  }
  // A Single against a Double compares at the Single's precision: CSng(0.1) = 0.1.
  if ((a.Type() == VarType::Single && b.Type() == VarType::Double) ||
      (a.Type() == VarType::Double && b.Type() == VarType::Single)) {
    const double x = ToDouble(a);
    const double y = ToDouble(b);
    const double largest = std::numeric_limits<float>::max();
    // A Double beyond any Single's range orders as it is.
    if (std::fabs(x) <= largest && std::fabs(y) <= largest) return Order(static_cast<float>(x), static_cast<float>(y));
    return Order(x, y);
  }
  return Order(ToDouble(a), ToDouble(b));
}

bool SameObject(const Variant& a, const Variant& b) {
  // Is needs objects on both sides and compares the objects that AsObject returns.
  if (!a.IsObject() || !b.IsObject()) Raise(err::kObjectRequired);
  return a.AsObject() == b.AsObject();
}

}  // namespace vbscript
