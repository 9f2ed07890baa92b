#pragma once
// The time bound of one run. The work a run does is counted in units of about a character
// handled (a statement counts as many); the clock itself is read only once enough work has been
// done, so that looking at it costs nothing, yet a run is stopped within a millisecond or so of
// its bound however it spends its time: in statements, or inside a built-in function that goes
// through long texts and arrays (which counts its work as it goes).
#include <chrono>
#include <cstdint>

namespace vbscript {

class RunClock {
 public:
  // Starts the bound now and makes this the clock of the runs of this thread until it ends.
  explicit RunClock(std::chrono::milliseconds limit);
  ~RunClock();
  RunClock(const RunClock&) = delete;
  RunClock& operator=(const RunClock&) = delete;

  // Counts work; throws ScriptTimedOut once the bound has passed.
  void Spend(std::uint64_t units) {
    if (Count(units)) Stop();
  }
  // Counts work; true when a look at the clock found the bound passed.
  bool Count(std::uint64_t units) {
    spent_ += units;
    return spent_ >= nextCheck_ && LookAtClock();
  }
  bool Expired() const { return std::chrono::steady_clock::now() >= deadline_; }
  // Moves the bound on by a time the run spent waiting for its user (a message box).
  void AllowFor(std::chrono::steady_clock::duration waited) { deadline_ += waited; }

  // The clock of the run on this thread; null outside a run.
  static RunClock* Current();

 private:
  bool LookAtClock();
  [[noreturn]] static void Stop();

  std::uint64_t spent_ = 0;
  std::uint64_t nextCheck_;
  std::chrono::steady_clock::time_point deadline_;
  RunClock* outer_;
};

// What a statement counts as.
inline constexpr std::uint64_t kStatementWork = 64;

// Counts work on the clock of this thread's run, if any.
void SpendWork(std::uint64_t units);

}  // namespace vbscript
