#pragma once
// The one replaceable sleep and clock: the retry loops of the program pause through Sleep, so
// tests can make the pauses instant and count them, and read the time through these calls.
#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/win_types.h"

namespace platform {

struct SYSTEMTIME {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

// A time in 100-nanosecond units since 1601-01-01 UTC.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// The 64-bit count of a FILETIME, and back.
std::int64_t FileTimeTo100ns(const FILETIME& time);
FILETIME FileTimeFrom100ns(std::int64_t count);
// A time of the POSIX clock (seconds and nanoseconds since 1970) as a FILETIME.
FILETIME FileTimeFromUnix(const std::timespec& time);

// The record of a broken-down time (localtime_r or gmtime_r) and its milliseconds.
SYSTEMTIME SystemTimeFromParts(const std::tm& parts, unsigned milliseconds);

void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
// The current time (UTC), as files record their times.
void GetSystemTimeAsFileTime(FILETIME* time);

// Replaces Sleep for the whole process (null restores the real one). Returns the previous hook.
using SleepHook = std::function<void(DWORD)>;
SleepHook SetSleepHook(SleepHook hook);

// Replaces the local time for the whole process (null restores the real one).
using LocalTimeHook = std::function<SYSTEMTIME()>;
LocalTimeHook SetLocalTimeHook(LocalTimeHook hook);

// Replaces the current system time for the whole process (null restores the real one).
using SystemTimeHook = std::function<FILETIME()>;
SystemTimeHook SetSystemTimeHook(SystemTimeHook hook);

}  // namespace platform
