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

SYSTEMTIME RealLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return SystemTimeFromParts(parts, static_cast<unsigned>(millis));
}

}  // namespace

SYSTEMTIME SystemTimeFromParts(const std::tm& parts, unsigned milliseconds) {
  SYSTEMTIME time{};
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

SleepHook SetSleepHook(SleepHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(sleepHook, hook);
  return hook;
}

LocalTimeHook SetLocalTimeHook(LocalTimeHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(localTimeHook, hook);
  return hook;
}

}  // namespace platform
