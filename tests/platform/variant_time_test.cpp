/*
 * Tests conversion in both directions between SYSTEMTIME fields and dates held as days since
 * 1899-12-30, with the time of day as the fraction. The cases cover known dates with their
 * weekdays, every second of two days, rounding to the nearest second, and inputs outside years 100
 * to 9999 or with impossible fields, which must fail with ERROR_INVALID_PARAMETER.
 */
#include "platform/variant_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/last_error.h"

namespace {

using namespace platform;

// Leaves wDayOfWeek and wMilliseconds at 0, so converting these fields to a date must not depend
// on the weekday.
SYSTEMTIME Fields(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
                  std::uint16_t minute = 0, std::uint16_t second = 0) {
  return SYSTEMTIME{year, month, 0, day, hour, minute, second, 0};
}

// Skips wDayOfWeek and wMilliseconds, which the cases check on their own where they matter.
void ExpectSameTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected) {
  EXPECT_EQ(actual.wYear, expected.wYear);
  EXPECT_EQ(actual.wMonth, expected.wMonth);
  EXPECT_EQ(actual.wDay, expected.wDay);
  EXPECT_EQ(actual.wHour, expected.wHour);
  EXPECT_EQ(actual.wMinute, expected.wMinute);
  EXPECT_EQ(actual.wSecond, expected.wSecond);
}

TEST(VariantTime, KnownDatesBothWays) {
  struct Case {
    double date;
    SYSTEMTIME fields;
    std::uint16_t dayOfWeek;
  };
  const Case cases[] = {
      {0.0, Fields(1899, 12, 30), 6},
      {1.5, Fields(1899, 12, 31, 12), 0},
      {2.0, Fields(1900, 1, 1), 1},
      {45356.37989583333, Fields(2024, 3, 5, 9, 7, 3), 2},
      // Before the epoch the whole part counts back and the fraction forward into the day.
      {-1.25, Fields(1899, 12, 29, 6), 5},
      {-2.75, Fields(1899, 12, 28, 18), 4},
      {-657434.0, Fields(100, 1, 1), 5},
      {2958465.0 + 86399.0 / 86400.0, Fields(9999, 12, 31, 23, 59, 59), 5},
  };
  // For -1.25 the whole part -1 gives 1899-12-29, and .25 adds six hours forward, giving 06:00;
  // -2.75 likewise gives 1899-12-28 at 18:00.
  for (const auto& c : cases) {
    SYSTEMTIME fields{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &fields)) << c.date;
    ExpectSameTime(fields, c.fields);
    EXPECT_EQ(fields.wDayOfWeek, c.dayOfWeek) << c.date;
    EXPECT_EQ(fields.wMilliseconds, 0);
    double date = 0;
    // The way back starts from the table's fields, whose weekday is 0, and must land within 1e-9
    // of the date.
    ASSERT_TRUE(SystemTimeToVariantTime(&c.fields, &date));
    EXPECT_NEAR(date, c.date, 1e-9);
  }
}

// Whole seconds survive the trip through a fraction of a day, which truncation would not
// give for about half of them.
TEST(VariantTime, EverySecondOfADayComesBack) {
  for (int day : {45356, -3}) {
    for (int second = 0; second < 86400; ++second) {
      const double fraction = second / 86400.0;
      // On the negative day the fraction is subtracted: -3 - 0.25 is -3.25, which is day -3 plus
      // six hours read forward.
      const double date = day < 0 ? day - fraction : day + fraction;
      SYSTEMTIME fields{};
      ASSERT_TRUE(VariantTimeToSystemTime(date, &fields));
      ASSERT_EQ(fields.wHour * 3600 + fields.wMinute * 60 + fields.wSecond, second) << day;
    }
  }
  // Half a second before midnight is the next day.
  SYSTEMTIME fields{};
  ASSERT_TRUE(VariantTimeToSystemTime(1.0 - 0.4 / 86400.0, &fields));
  ExpectSameTime(fields, Fields(1899, 12, 31));
  // -1 - 86399.6/86400 is 86399.6 seconds into 1899-12-29, which rounds up to the midnight that
  // starts 1899-12-30.
  ASSERT_TRUE(VariantTimeToSystemTime(-1.0 - (86399.6 / 86400.0), &fields));
  ExpectSameTime(fields, Fields(1899, 12, 30));
}

TEST(VariantTime, OutOfRangeFailsWithInvalidParameter) {
  // 2958465 + 86399.6/86400 rounds past 9999-12-31 23:59:59 into the year 10000, so it fails just
  // as 2958466 does.
  for (double date : {-657435.0, 2958466.0, 2958465.0 + 86399.6 / 86400.0, 1.0e300,
                      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // An unrelated error set first shows that each failure sets ERROR_INVALID_PARAMETER itself and
    // does not leave an older value.
    SetLastError(ERROR_ACCESS_DENIED);
    SYSTEMTIME fields{};
    EXPECT_FALSE(VariantTimeToSystemTime(date, &fields)) << date;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << date;
  }
  for (const SYSTEMTIME& fields :
       {Fields(99, 12, 31), Fields(10000, 1, 1), Fields(2023, 2, 29), Fields(2024, 13, 1), Fields(2024, 1, 0),
        Fields(2024, 1, 1, 24), Fields(2024, 1, 1, 0, 60), Fields(2024, 1, 1, 0, 0, 60)}) {
    SetLastError(ERROR_ACCESS_DENIED);
    double date = 0;
    EXPECT_FALSE(SystemTimeToVariantTime(&fields, &date)) << fields.wYear << "-" << fields.wMonth;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  double date = 0;
  // 2024 is a leap year, so its February 29th converts, unlike the one in 2023 above.
  const SYSTEMTIME leapDay = Fields(2024, 2, 29);
  EXPECT_TRUE(SystemTimeToVariantTime(&leapDay, &date));
}

}  // namespace
