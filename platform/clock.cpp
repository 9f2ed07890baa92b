/*
 * Provides a sleep and clock reads that tests can replace for the whole process, plus conversions
 * between FILETIME counts, POSIX times and SYSTEMTIME records. Each call copies its hook under
 * hookLock and calls the copy after the lock is released, so a hook may call the setters itself
 * without deadlock. A hook replaced in the meantime still runs to its end. Without a hook, the
 * real clock or sleep is used.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex hookLock;
SleepHook sleepHook;
LocalTimeHook localTimeHook;
SystemTimeHook systemTimeHook;

// 100-nanosecond units from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000;

SYSTEMTIME RealLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // The milliseconds come from the same reading as the seconds, so the record never mixes two
  // readings. For example, a reading of 1000.456 s gives 456.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return SystemTimeFromParts(parts, static_cast<unsigned>(millis));
}

}  // namespace

std::int64_t FileTimeTo100ns(const FILETIME& time) {
  // The high word fills the upper 32 bits; high 1 and low 2 give 4294967298.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FileTimeFrom100ns(std::int64_t count) {
  const auto bits = static_cast<std::uint64_t>(count);
  // A negative count keeps its two's-complement bits through the unsigned cast, so FileTimeTo100ns
  // returns the same count.
  return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

FILETIME FileTimeFromUnix(const std::timespec& time) {
  // Each second is 10,000,000 units and each 100 ns is one unit, added to the 1601 offset; tv_sec
  // 1 with tv_nsec 250 gives kUnixEpochIn100ns + 10000002.
  return FileTimeFrom100ns(kUnixEpochIn100ns + static_cast<std::int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100);
}

SYSTEMTIME SystemTimeFromParts(const std::tm& parts, unsigned milliseconds) {
  SYSTEMTIME time{};
  // tm counts years from 1900 and months from 0, while SYSTEMTIME uses the full year and months
  // from 1.
  time.wYear = static_cast<std::uint16_t>(parts.tm_year + 1900);
  time.wMonth = static_cast<std::uint16_t>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<std::uint16_t>(parts.tm_wday);
  time.wDay = static_cast<std::uint16_t>(parts.tm_mday);
  time.wHour = static_cast<std::uint16_t>(parts.tm_hour);
  time.wMinute = static_cast<std::uint16_t>(parts.tm_min);
  time.wSecond = static_cast<std::uint16_t>(parts.tm_sec);
  time.wMilliseconds = static_cast<std::uint16_t>(milliseconds);
  return time;
}

void Sleep(DWORD milliseconds) {
  SleepHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = sleepHook;
  }
  if (hook) {
    hook(milliseconds);
    return;
  }
  // INFINITE never returns: the thread sleeps a day at a time instead of taking the value as a
  // huge duration.
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetLocalTime(SYSTEMTIME* time) {
  LocalTimeHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = localTimeHook;
  }
  *time = hook ? hook() : RealLocalTime();
}

void GetSystemTimeAsFileTime(FILETIME* time) {
  SystemTimeHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = systemTimeHook;
  }
  if (hook) {
    *time = hook();
    return;
  }
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *time = FileTimeFromUnix(now);
}

SleepHook SetSleepHook(SleepHook hook) {
  std::lock_guard guard(hookLock);
  // The swap leaves the previous hook in the argument, which is then returned.
  std::swap(sleepHook, hook);
  return hook;
}

LocalTimeHook SetLocalTimeHook(LocalTimeHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(localTimeHook, hook);
  return hook;
}

SystemTimeHook SetSystemTimeHook(SystemTimeHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(systemTimeHook, hook);
  return hook;
}

}  // namespace platform
