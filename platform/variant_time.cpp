/*
 * Converts between OLE automation dates and calendar fields using the chrono calendar. A date's
 * whole part becomes a day offset from the epoch and its fraction becomes a count of seconds. Both
 * directions reject years outside 100 to 9999 through Fail.
 */
#include "platform/variant_time.h"

#include <chrono>
#include <cmath>

#include "platform/last_error.h"

namespace platform {

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr long long kSecondsPerDay = 86400;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
// Beyond every convertible date by far, so the day count below cannot overflow.
constexpr double kOutOfReach = 4.0e6;

}  // namespace

BOOL VariantTimeToSystemTime(double variantTime, SYSTEMTIME* systemTime) {
  if (systemTime == nullptr || !std::isfinite(variantTime) || std::fabs(variantTime) > kOutOfReach)
    return Fail(ERROR_INVALID_PARAMETER, false);
  // trunc rounds toward zero. So -1.25 gives day -1 and, after fabs, a fraction of 0.25, which is
  // 21600 seconds, or 06:00.
  long long dayNumber = static_cast<long long>(std::trunc(variantTime));
  long long seconds = std::llround(std::fabs(variantTime - static_cast<double>(dayNumber)) * kSecondsPerDay);
  // A time that rounds up to midnight belongs to the next calendar day, whichever side of the
  // epoch the date lies.
  if (seconds == kSecondsPerDay) {
    ++dayNumber;
    seconds = 0;
  }
  const sys_days day = kEpoch + days{dayNumber};
  const year_month_day date{day};
  const int yearNumber = static_cast<int>(date.year());
  // The year is checked after the conversion, so a time that rounds past 9999-12-31 fails as well.
  if (yearNumber < kFirstYear || yearNumber > kLastYear) return Fail(ERROR_INVALID_PARAMETER, false);
  SYSTEMTIME fields{};
  fields.wYear = static_cast<std::uint16_t>(yearNumber);
  fields.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
  fields.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
  // c_encoding counts Sunday as 0, the same numbering that wDayOfWeek uses.
  fields.wDayOfWeek = static_cast<std::uint16_t>(weekday{day}.c_encoding());
  fields.wHour = static_cast<std::uint16_t>(seconds / 3600);
  fields.wMinute = static_cast<std::uint16_t>(seconds / 60 % 60);
  fields.wSecond = static_cast<std::uint16_t>(seconds % 60);
  *systemTime = fields;
  return true;
}

BOOL SystemTimeToVariantTime(const SYSTEMTIME* systemTime, double* variantTime) {
  if (systemTime == nullptr || variantTime == nullptr) return Fail(ERROR_INVALID_PARAMETER, false);
  const SYSTEMTIME& fields = *systemTime;
  const year_month_day date{year{fields.wYear}, month{fields.wMonth}, day{fields.wDay}};
  if (fields.wYear < kFirstYear || fields.wYear > kLastYear || !date.ok() || fields.wHour > 23 || fields.wMinute > 59 ||
      fields.wSecond > 59)
    return Fail(ERROR_INVALID_PARAMETER, false);
  const double dayNumber = static_cast<double>((sys_days{date} - kEpoch).count());
  const double timeOfDay =
      static_cast<double>(fields.wHour * 3600 + fields.wMinute * 60 + fields.wSecond) / kSecondsPerDay;
  *variantTime = dayNumber < 0 ? dayNumber - timeOfDay : dayNumber + timeOfDay;
  return true;
}

}  // namespace platform
