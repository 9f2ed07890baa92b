#pragma once
// OLE automation dates: days since 1899-12-30 with the time of day as the fraction. Before
// that day the whole part counts back while the fraction still counts forward into the day, so
// -1.25 is 1899-12-29 06:00. Dates convert between years 100 and 9999, to the nearest second.
#include "platform/clock.h"
#include "platform/win_types.h"

namespace platform {

// Calendar fields of the date (milliseconds 0). A date that is not a number or lies outside
// the years 100 to 9999 fails with ERROR_INVALID_PARAMETER as the last error.
BOOL VariantTimeToSystemTime(double variantTime, SYSTEMTIME* systemTime);

// The date of the fields; the day of the week and the milliseconds are not read. Fields out of
// range fail with ERROR_INVALID_PARAMETER as the last error.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* systemTime, double* variantTime);

}  // namespace platform
