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

// The record of a broken-down time (localtime_r or gmtime_r) and its milliseconds.
SYSTEMTIME SystemTimeFromParts(const std::tm& parts, unsigned milliseconds);

void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);

// Replaces Sleep for the whole process (null restores the real one). Returns the previous hook.
using SleepHook = std::function<void(DWORD)>;
SleepHook SetSleepHook(SleepHook hook);

// Replaces the local time for the whole process (null restores the real one).
using LocalTimeHook = std::function<SYSTEMTIME()>;
LocalTimeHook SetLocalTimeHook(LocalTimeHook hook);

}  // namespace platform
