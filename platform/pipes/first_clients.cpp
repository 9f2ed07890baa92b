#include "platform/pipes/first_clients.h"

#include <utility>

namespace platform {

namespace {

// How long an answer holds: a process that was not answered first when it came (it brought
// nothing yet, or had that pid before) waits at most this long to be; one that was goes on being
// answered first at most this long after it stopped bringing anything.
constexpr std::chrono::seconds kAnswerLife{1};
// The answers are swept of the old ones when they have grown to this many.
constexpr std::size_t kSweepAt = 1024;

}  // namespace

void FirstClients::Set(std::function<bool(DWORD)> comesFirst) {
  const std::lock_guard guard(lock_);
  comesFirst_ = std::move(comesFirst);
}

bool FirstClients::Include(DWORD processId) {
  std::function<bool(DWORD)> comesFirst;
  const auto now = Clock::now();
  {
    const std::lock_guard guard(lock_);
    if (!comesFirst_) return false;
    const auto known = answers_.find(processId);
    if (known != answers_.end() && now < known->second.until) return known->second.first;
    comesFirst = comesFirst_;
  }
  // Asked without the lock: a listener that sets the question meanwhile does not wait for it.
  const bool first = comesFirst(processId);
  const std::lock_guard guard(lock_);
  if (answers_.size() >= kSweepAt)
    std::erase_if(answers_, [&](const auto& answer) { return answer.second.until <= now; });
  answers_[processId] = Answer{first, now + kAnswerLife};
  return first;
}

}  // namespace platform
