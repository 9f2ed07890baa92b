/*
 * Keeps, under one lock, the pipes whose takes are watched and the watched pipes that took a job
 * since the last read. NoteJobTaken records a watched pipe and sets the event only when the taker
 * set goes from empty to one entry; TakeJobTakers empties the set, so the next take sets it again.
 */
#include "engine/ports/taken_jobs.h"

#include <mutex>
#include <utility>

#include "base/event.h"

namespace {

struct TakenJobs {
  Event taken{false};
  std::mutex lock;
  std::set<std::wstring> noted;   // guarded by lock
  std::set<std::wstring> takers;  // guarded by lock
};

TakenJobs& Taken() {
  static TakenJobs* taken = new TakenJobs;  // listener threads may note a job while statics end
  return *taken;
}

}  // namespace

void NoteTakesOf(std::set<std::wstring> pipeNames) {
  TakenJobs& taken = Taken();
  const std::lock_guard guard(taken.lock);
  // Replaces the watched set but leaves takers already recorded in place.
  taken.noted = std::move(pipeNames);
}

void NoteJobTaken(const std::wstring& pipeName) {
  TakenJobs& taken = Taken();
  const std::lock_guard guard(taken.lock);
  if (taken.noted.count(pipeName) == 0) return;
  if (taken.takers.insert(pipeName).second && taken.takers.size() == 1) taken.taken.Set();
}

std::set<std::wstring> TakeJobTakers() {
  TakenJobs& taken = Taken();
  const std::lock_guard guard(taken.lock);
  return std::exchange(taken.takers, {});
}

platform::HANDLE JobTakenEvent() { return Taken().taken.GetHandle(); }
