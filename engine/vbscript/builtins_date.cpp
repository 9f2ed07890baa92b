// The date and time functions.
#include <cmath>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/dates.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// Every date a builtin computes goes through here: a NaN or infinite value, or one that
// IsValidDate rejects, raises the invalid-call error instead of becoming a Date.
Variant DateResult(double value) {
  if (!std::isfinite(value) || !IsValidDate(value)) Raise(err::kInvalidCall);
  return Variant::Date(value);
}

// A date as a count of days on a straight line (the representation runs the time of day
// forward even before day 0), rounded to the second.
double Linear(double date) {
  // The day part is truncated, not floored, because a negative date keeps its day in the whole
  // part and its time of day in the fraction.
  const double days = std::trunc(date);
  // The time of day is the fraction's size rounded to whole seconds. For example, -1.25 gives days
  // -1 and fraction 0.25, so the linear value is -0.75. A time just short of midnight can round up
  // to a fraction of 1.
  const double fraction = std::round(std::fabs(date - days) * 86400.0) / 86400.0;
  return days + fraction;
}

// Inverts Linear. Floor, not trunc, gives the day even below zero, so -0.75 splits into day -1 and
// time 0.25 before CombineDateAndTime packs them back.
double FromLinear(double linear) {
  const double days = std::floor(linear);
  return CombineDateAndTime(days, linear - days);
}

Variant Now(Context&, Arguments) { return Variant::Date(vbscript::Now()); }
// Truncation keeps only the whole-day part of the current moment.
Variant Date(Context&, Arguments) { return Variant::Date(std::trunc(vbscript::Now())); }

Variant Time(Context&, Arguments) {
  const double now = vbscript::Now();
  // Only the fraction of the current moment is kept, which is the time of day on day 0.
  return Variant::Date(now - std::trunc(now));
}

Variant Timer(Context&, Arguments) {
  const double now = vbscript::Now();
  // Seconds since midnight, rounded to a whole second: a fraction of 0.5 gives 43200.
  return Variant::Single(static_cast<float>(std::round((now - std::trunc(now)) * 86400.0)));
}

// One body serves Year, Month, Day, Hour, Minute and Second. The table instantiates it with a
// pointer to the DateParts member to return. A Null argument gives Null rather than an error.
template <int DateParts::*Part>
Variant PartOf(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  return Variant::Integer(static_cast<std::int16_t>(SplitDate(ToDate(a[0])).*Part));
}

// Reads an optional first-day-of-week argument at index. When it is absent the day is 1, 0 also
// becomes 1, and anything outside 0..7 raises.
std::int32_t FirstDay(Arguments a, std::size_t index) {
  const std::int32_t first = Given(a, index) ? ToLong(a[index]) : 1;
  if (first < 0 || first > 7) Raise(err::kInvalidCall);
  return first == 0 ? 1 : first;
}

// Renumbers a weekday so that firstDay becomes 1. Adding 7 keeps the left operand of % from going
// negative. For example, WeekdayOf 4 with firstDay 2 gives (4-2+7)%7+1 = 3.
int WeekdayFrom(double date, std::int32_t firstDay) { return (WeekdayOf(date) - firstDay + 7) % 7 + 1; }

Variant Weekday(Context&, Arguments a) {
  // Unlike the part functions, Weekday raises a type mismatch on Null instead of returning Null.
  if (a[0].IsNull()) Raise(err::kTypeMismatch);
  return Variant::Integer(static_cast<std::int16_t>(WeekdayFrom(ToDate(a[0]), FirstDay(a, 1))));
}

Variant WeekdayName(Context&, Arguments a) {
  const std::int32_t day = ToLong(a[0]);
  if (day < 1 || day > 7) Raise(err::kInvalidCall);
  const bool abbreviate = Given(a, 1) && ToBoolean(a[1]);
  const std::int32_t first = FirstDay(a, 2);
  // Maps the position within the script's week back to an absolute weekday. Day 1 with first day 2
  // gives (1+2-2)%7+1 = 2, and day 7 with first day 7 gives 6.
  return Variant::String(vbscript::WeekdayName((day + first - 2) % 7 + 1, abbreviate));
}

Variant MonthName(Context&, Arguments a) {
  const std::int32_t month = ToLong(a[0]);
  if (month < 1 || month > 12) Raise(err::kInvalidCall);
  return Variant::String(vbscript::MonthName(month, Given(a, 1) && ToBoolean(a[1])));
}

Variant DateSerial(Context&, Arguments a) {
  std::int32_t year = ToInteger(a[0]);
  // Two-digit years are widened: 0-29 land in the 2000s and 30-99 in the 1900s, so 29 gives 2029
  // and 30 gives 1930. Negative years and years of 100 or more pass unchanged.
  if (year >= 0 && year < 30) {
    year += 2000;
  } else if (year >= 30 && year < 100) {
    year += 1900;
  }
  // Month and day go to DateFromParts as given, and DateResult rejects whatever falls outside the
  // valid range.
  return DateResult(DateFromParts(year, ToInteger(a[1]), ToInteger(a[2])));
}

Variant TimeSerial(Context&, Arguments a) {
  const double time = TimeFromParts(ToInteger(a[0]), ToInteger(a[1]), ToInteger(a[2]));
  // The time is read as a linear count, so a negative result lands on an earlier day whose time of
  // day still runs forward.
  return DateResult(FromLinear(time));
}

Variant DateValue(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  // Keeps only the whole-day part of the converted value.
  return Variant::Date(std::trunc(ToDate(a[0])));
}

Variant TimeValue(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  const double date = ToDate(a[0]);
  // The magnitude is taken because a negative date holds its time as a negative fraction: -1.25
  // gives 0.25.
  return Variant::Date(std::fabs(date - std::trunc(date)));
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// The interval name is matched case-insensitively and exactly, so "yyyy" is valid but "yy" raises
// the invalid-call error like any other unknown text.
Interval IntervalOf(const Variant& value) {
  const std::wstring name = ToLower(ToString(value));
  if (name == L"yyyy") return Interval::Year;
  if (name == L"q") return Interval::Quarter;
  if (name == L"m") return Interval::Month;
  if (name == L"y") return Interval::DayOfYear;
  if (name == L"d") return Interval::Day;
  if (name == L"w") return Interval::Weekday;
  if (name == L"ww") return Interval::Week;
  if (name == L"h") return Interval::Hour;
  if (name == L"n") return Interval::Minute;
  if (name == L"s") return Interval::Second;
  Raise(err::kInvalidCall);
}

double AddMonths(double date, std::int64_t months) {
  const DateParts p = SplitDate(date);
  // All months are counted as one total from year 0, so carrying into the year needs no special
  // case. For example, November 2023 plus 3 gives 2023*12 + 10 + 3 = 24289, which is year 2024,
  // remainder 1, month 2.
  const std::int64_t total = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
  const auto year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  // This range check also stops negative totals, where / and % truncate toward zero and would give
  // a wrong year and month.
  if (year < 100 || year > 9999) Raise(err::kInvalidCall);
  // The day stays, cut to the length of the new month.
  int day = p.day;
  while (day > 28 && SplitDate(DateFromParts(year, month, day)).month != month) --day;
  // The time of day is rebuilt from the split parts and carried over unchanged.
  return CombineDateAndTime(DateFromParts(year, month, day), TimeFromParts(p.hour, p.minute, p.second));
}

Variant DateAdd(Context&, Arguments a) {
  const Interval interval = IntervalOf(a[0]);
  // The count is truncated toward zero before use, so 1.9 months adds one month and -1.9 subtracts
  // one.
  const double number = std::trunc(ToDouble(a[1]));
  // The interval and the count are converted before the Null check, so a bad interval still raises
  // even when the date is Null.
  if (a[2].IsNull()) return Variant::Null();
  const double date = ToDate(a[2]);
  // Counts above 1e10 in magnitude raise before the cast. This keeps whole*12 far inside the
  // 64-bit range.
  if (std::fabs(number) > 1e10) Raise(err::kInvalidCall);
  const auto whole = static_cast<std::int64_t>(number);
  switch (interval) {
    case Interval::Year:
      return DateResult(AddMonths(date, whole * 12));
    case Interval::Quarter:
      return DateResult(AddMonths(date, whole * 3));
    case Interval::Month:
      return DateResult(AddMonths(date, whole));
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
      // "y", "d" and "w" all add whole days on the linear line, so the time of day stays put even
      // when the result crosses day 0.
      return DateResult(FromLinear(Linear(date) + number));
    case Interval::Week:
      return DateResult(FromLinear(Linear(date) + number * 7));
    case Interval::Hour:
      // Hours, minutes and seconds are added as fractions of a day, and DateResult then checks the
      // range.
      return DateResult(FromLinear(Linear(date) + number / 24.0));
    case Interval::Minute:
      return DateResult(FromLinear(Linear(date) + number / 1440.0));
    case Interval::Second:
      return DateResult(FromLinear(Linear(date) + number / 86400.0));
  }
  Raise(err::kInvalidCall);
}

// The small tolerance lets a product such as x*24 for an exact hour, which floating point may
// leave just below a whole number, still count as that whole number.
std::int64_t Floor(double value) { return static_cast<std::int64_t>(std::floor(value + 1e-9)); }

Variant DateDiff(Context&, Arguments a) {
  const Interval interval = IntervalOf(a[0]);
  // The interval is checked before the Null test, so an unknown interval raises even with Null
  // dates.
  if (a[1].IsNull() || a[2].IsNull()) return Variant::Null();
  const double first = ToDate(a[1]);
  const double second = ToDate(a[2]);
  const DateParts p = SplitDate(first);
  const DateParts q = SplitDate(second);
  const double x = Linear(first);
  const double y = Linear(second);
  std::int64_t result = 0;
  switch (interval) {
    case Interval::Year:
      // This counts calendar-year boundaries crossed: 31 December to 1 January gives 1.
      result = q.year - p.year;
      break;
    case Interval::Quarter:
      // Each date is numbered as year*4 plus its quarter index. December 2023 is 8095 and January
      // 2024 is 8096, a difference of 1.
      result = (q.year * 4 + (q.month - 1) / 3) - (p.year * 4 + (p.month - 1) / 3);
      break;
    case Interval::Month:
      result = (q.year * 12 + q.month) - (p.year * 12 + p.month);
      break;
    case Interval::DayOfYear:
    case Interval::Day:
      result = Floor(y) - Floor(x);
      break;
    case Interval::Weekday:
      // Whole seven-day spans between the days. Integer division truncates toward zero, so -13
      // days gives -1.
      result = (Floor(y) - Floor(x)) / 7;
      break;
    case Interval::Week: {
      // Weeks counted by the first day of the week crossed.
      const std::int32_t firstDay = FirstDay(a, 3);
      // Returns the day number on which the week holding this day begins. A day whose weekday is 3
      // under firstDay begins its week two days earlier.
      const auto weekStart = [firstDay](double linear) {
        const std::int64_t day = Floor(linear);
        return (day - (WeekdayFrom(static_cast<double>(day), firstDay) - 1));
      };
      // Both week starts fall on the same weekday, so their difference is an exact multiple of 7.
      result = (weekStart(y) - weekStart(x)) / 7;
      break;
    }
    case Interval::Hour:
      result = Floor(y * 24) - Floor(x * 24);
      break;
    case Interval::Minute:
      result = Floor(y * 1440) - Floor(x * 1440);
      break;
    case Interval::Second:
      // Linear already sits on whole seconds, so rounding (not flooring) recovers the exact second
      // counts.
      result = static_cast<std::int64_t>(std::llround(y * 86400) - std::llround(x * 86400));
      break;
  }
  // The 64-bit difference is narrowed to a 32-bit Long.
  return Variant::Long(static_cast<std::int32_t>(result));
}

Variant DatePart(Context&, Arguments a) {
  const Interval interval = IntervalOf(a[0]);
  if (a[1].IsNull()) return Variant::Null();
  const double date = ToDate(a[1]);
  const DateParts p = SplitDate(date);
  // The first-day argument is read for every interval, so a bad value raises even when the
  // interval does not use it.
  const std::int32_t firstDay = FirstDay(a, 2);
  // Every part is narrowed to a 16-bit Integer.
  const auto integer = [](std::int64_t value) { return Variant::Integer(static_cast<std::int16_t>(value)); };
  switch (interval) {
    case Interval::Year:
      return integer(p.year);
    case Interval::Quarter:
      return integer((p.month - 1) / 3 + 1);
    case Interval::Month:
      return integer(p.month);
    case Interval::DayOfYear:
      // The day number within the year, counted so that 1 January gives 1.
      return integer(Floor(Linear(date)) - static_cast<std::int64_t>(DateFromParts(p.year, 1, 1)) + 1);
    case Interval::Day:
      return integer(p.day);
    case Interval::Weekday:
      return integer(WeekdayFrom(date, firstDay));
    case Interval::Week: {
      const double january = DateFromParts(p.year, 1, 1);
      // This is how many days 1 January lies after the start of its week. If 1 January has weekday
      // 3, the offset is 2.
      const std::int64_t offset = WeekdayFrom(january, firstDay) - 1;
      // With offset 2, 5 January gives (4+2)/7+1 = 1 and 6 January gives (5+2)/7+1 = 2, so week 2
      // begins on the next first day of the week.
      return integer((Floor(Linear(date)) - static_cast<std::int64_t>(january) + offset) / 7 + 1);
    }
    case Interval::Hour:
      return integer(p.hour);
    case Interval::Minute:
      return integer(p.minute);
    case Interval::Second:
      return integer(p.second);
  }
  Raise(err::kInvalidCall);
}

// Each entry is the script name, the function, and the fewest and most arguments the call accepts.
constexpr Builtin kBuiltins[] = {
    {L"Now", &Now, 0, 0},
    {L"Date", &Date, 0, 0},
    {L"Time", &Time, 0, 0},
    {L"Timer", &Timer, 0, 0},
    {L"Year", &PartOf<&DateParts::year>, 1, 1},
    {L"Month", &PartOf<&DateParts::month>, 1, 1},
    {L"Day", &PartOf<&DateParts::day>, 1, 1},
    {L"Hour", &PartOf<&DateParts::hour>, 1, 1},
    {L"Minute", &PartOf<&DateParts::minute>, 1, 1},
    {L"Second", &PartOf<&DateParts::second>, 1, 1},
    {L"Weekday", &Weekday, 1, 2},
    {L"WeekdayName", &WeekdayName, 1, 3},
    {L"MonthName", &MonthName, 1, 2},
    {L"DateSerial", &DateSerial, 3, 3},
    {L"TimeSerial", &TimeSerial, 3, 3},
    {L"DateValue", &DateValue, 1, 1},
    {L"TimeValue", &TimeValue, 1, 1},
    {L"DateAdd", &DateAdd, 3, 3},
    {L"DateDiff", &DateDiff, 3, 5},
    {L"DatePart", &DatePart, 2, 4},
};

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole program.
std::span<const Builtin> DateBuiltins() { return kBuiltins; }

}  // namespace vbscript
