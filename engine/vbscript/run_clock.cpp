#include "engine/vbscript/run_clock.h"

#include "engine/vbscript/errors.h"

namespace vbscript {

namespace {

// Work between two looks at the clock: about a millisecond of it.
constexpr std::uint64_t kWorkPerClockCheck = std::uint64_t{1} << 20;

thread_local RunClock* current = nullptr;

}  // namespace

RunClock::RunClock(std::chrono::milliseconds limit)
    : nextCheck_(kWorkPerClockCheck), deadline_(std::chrono::steady_clock::now() + limit), outer_(current) {
  current = this;
}

RunClock::~RunClock() { current = outer_; }

RunClock* RunClock::Current() { return current; }

bool RunClock::LookAtClock() {
  nextCheck_ = spent_ + kWorkPerClockCheck;
  return Expired();
}

void RunClock::Stop() { throw ScriptTimedOut{}; }

void SpendWork(std::uint64_t units) {
  if (current != nullptr) current->Spend(units);
}

}  // namespace vbscript
