// The mathematical functions.
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/numbers.h"
#include "engine/vbscript/operators.h"

namespace vbscript {

namespace {

// Exp and Tan use this to raise an overflow error instead of returning an infinite or NaN Double.
Variant Finite(double value) {
  if (!std::isfinite(value)) Raise(err::kOverflow);
  return Variant::Double(value);
}

Variant Abs(Context&, Arguments a) {
  const Variant number = ToNumber(a[0]);
  if (number.IsNull()) return number;
  // Abs turns True into 1, while Int, Fix and Round turn it into -1 or keep it.
  if (number.Type() == VarType::Boolean) return Variant::Integer(number.AsBoolean() ? 1 : 0);
  // A value that is not negative comes back unchanged, keeping its numeric type.
  if (ToDouble(number) >= 0) return number;
  // Negative values go through Negate, so the result type follows the negation operator's rules.
  return Negate(number);
}

// What Int, Fix and Round give for a number that has no fraction to drop: Null and whole
// numbers as they are, a Boolean as an Integer. Empty for any other number.
std::optional<Variant> AlreadyWhole(const Variant& number) {
  switch (number.Type()) {
    case VarType::Null:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
      return number;
    case VarType::Boolean:
      // Here True becomes -1 and False becomes 0.
      return Variant::Integer(number.AsBoolean() ? -1 : 0);
    default:
      return std::nullopt;
  }
}

// Int and Fix keep the type of their argument and drop its fraction, downwards or toward zero.
Variant WholePart(const Variant& value, bool towardZero) {
  const Variant number = ToNumber(value);
  if (const auto whole = AlreadyWhole(number)) return *whole;
  // For -2.5, Int floors to -3 and Fix truncates to -2.
  const double d = towardZero ? std::trunc(ToDouble(number)) : std::floor(ToDouble(number));
  switch (number.Type()) {
    case VarType::Single:
      return Variant::Single(static_cast<float>(d));
    case VarType::Currency:
      // Currency is stored as the whole value times 10000.
      return Variant::Currency(static_cast<std::int64_t>(d) * 10000);
    case VarType::Date:
      return Variant::Date(d);
    default:
      return Variant::Double(d);
  }
}

Variant Int(Context&, Arguments a) { return WholePart(a[0], false); }
Variant Fix(Context&, Arguments a) { return WholePart(a[0], true); }

Variant Sgn(Context&, Arguments a) {
  // Sgn skips ToNumber and decides by the sign of the converted Double, always returning an
  // Integer.
  const double d = ToDouble(a[0]);
  return Variant::Integer(static_cast<std::int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}

Variant Round(Context&, Arguments a) {
  const Variant number = ToNumber(a[0]);
  const std::int32_t digits = Given(a, 1) ? ToLong(a[1]) : 0;
  // The digit count is checked before the Boolean case, so a negative count raises even for a
  // Boolean.
  if (digits < 0) Raise(err::kInvalidCall);
  // Unlike Int and Fix, Round keeps a Boolean as it is.
  if (number.Type() == VarType::Boolean) return number;
  if (const auto whole = AlreadyWhole(number)) return *whole;
  const double value = ToDouble(number);
  double rounded;
  if (digits == 0) {
    rounded = RoundHalfEven(value);
  } else {
    // The scale is capped at 10 to the 22nd. If scaling overflows, the value is returned unrounded
    // instead of as infinity.
    const double scale = std::pow(10.0, digits > 22 ? 22 : digits);
    rounded = RoundHalfEven(value * scale) / scale;
    if (!std::isfinite(rounded)) rounded = value;
  }
  if (number.Type() == VarType::Single) return Variant::Single(static_cast<float>(rounded));
  // Currency is rebuilt from the rounded Double through ToCurrency.
  if (number.Type() == VarType::Currency) return Variant::Currency(ToCurrency(Variant::Double(rounded)));
  return Variant::Double(rounded);
}

Variant Sqr(Context&, Arguments a) {
  const double d = ToDouble(a[0]);
  // Sqr raises on a negative argument and Log on zero or below, instead of returning NaN or
  // infinity.
  if (d < 0) Raise(err::kInvalidCall);
  return Variant::Double(std::sqrt(d));
}

Variant Log(Context&, Arguments a) {
  const double d = ToDouble(a[0]);
  if (d <= 0) Raise(err::kInvalidCall);
  return Variant::Double(std::log(d));
}

Variant Exp(Context&, Arguments a) { return Finite(std::exp(ToDouble(a[0]))); }
Variant Sin(Context&, Arguments a) { return Variant::Double(std::sin(ToDouble(a[0]))); }
Variant Cos(Context&, Arguments a) { return Variant::Double(std::cos(ToDouble(a[0]))); }
Variant Tan(Context&, Arguments a) { return Finite(std::tan(ToDouble(a[0]))); }
Variant Atn(Context&, Arguments a) { return Variant::Double(std::atan(ToDouble(a[0]))); }

// The generator of the language: a 24-bit linear congruential sequence.
float NextRandom(Context& context) {
  // The state lives in the context, so the sequence continues from call to call. The mask keeps
  // the seed to 24 bits.
  context.randomSeed = (context.randomSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  // Dividing by 2^24 gives a value from 0 up to but not including 1.
  context.lastRandom = static_cast<float>(context.randomSeed) / 16777216.0f;
  return context.lastRandom;
}

std::uint32_t SeedBits(double value) {
  const auto single = static_cast<float>(value);
  std::uint32_t bits;
  // Copying the bytes reads the Single's bit pattern without breaking aliasing rules.
  std::memcpy(&bits, &single, sizeof bits);
  return bits;
}

Variant Rnd(Context& context, Arguments a) {
  if (Given(a, 0)) {
    const double n = ToDouble(a[0]);
    // Zero repeats the last value and does not advance the sequence.
    if (n == 0) return Variant::Single(context.lastRandom);
    if (n < 0) {
      // The same negative number always starts the same sequence.
      const std::uint32_t bits = SeedBits(n);
      // A negative argument resets the seed from its Single bits, folding the top byte into the
      // low bits, and the advance below then gives the first value. A positive argument or no
      // argument only advances.
      context.randomSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
    }
  }
  return Variant::Single(NextRandom(context));
}

Variant Randomize(Context& context, Arguments a) {
  double seed;
  if (Given(a, 0)) {
    seed = ToDouble(a[0]);
  } else {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    seed =
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 86400000000LL) / 1e6;
  }
  const std::uint32_t bits = SeedBits(seed);
  // Sixteen bits folded from the Single go into bits 8-23 of the seed, and the old low byte is
  // kept. A repeated Randomize value therefore reproduces a sequence only if that low byte matches
  // too.
  context.randomSeed = ((((bits >> 16) ^ bits) & 0xFFFFu) << 8) | (context.randomSeed & 0xFFu);
  // Returns Empty; the table marks Randomize as usable only as a statement.
  return Variant();
}

// Each entry is the script name, the function, and the fewest and most arguments the call accepts.
constexpr Builtin kBuiltins[] = {
    {L"Abs", &Abs, 1, 1},     {L"Int", &Int, 1, 1},
    {L"Fix", &Fix, 1, 1},     {L"Sgn", &Sgn, 1, 1},
    {L"Round", &Round, 1, 2}, {L"Sqr", &Sqr, 1, 1},
    {L"Log", &Log, 1, 1},     {L"Exp", &Exp, 1, 1},
    {L"Sin", &Sin, 1, 1},     {L"Cos", &Cos, 1, 1},
    {L"Tan", &Tan, 1, 1},     {L"Atn", &Atn, 1, 1},
    {L"Rnd", &Rnd, 0, 1},     {L"Randomize", &Randomize, 0, 1, CallPlace::StatementOnly},
};

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole program.
std::span<const Builtin> MathBuiltins() { return kBuiltins; }

}  // namespace vbscript
