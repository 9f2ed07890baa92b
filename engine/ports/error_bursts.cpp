#include "engine/ports/error_bursts.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "base/log.h"

namespace {

constexpr std::chrono::seconds kBurst{60};
// Kinds seen in the last minutes are all that is kept; more than this many at once are
// forgotten, so that varying texts cannot grow the record without end.
constexpr std::size_t kKindsKept = 256;

struct Burst {
  std::chrono::steady_clock::time_point written;
  unsigned long long leftOut = 0;
};

class ErrorBursts {
 public:
  // Whether to write an entry of the kind now, and how many were left out before it.
  bool Admit(const std::wstring& kind, unsigned long long& leftOut) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(lock_);
    const auto found = bursts_.find(kind);
    if (found != bursts_.end() && now - found->second.written < kBurst) {
      ++found->second.leftOut;
      return false;
    }
    leftOut = found == bursts_.end() ? 0 : found->second.leftOut;
    if (found == bursts_.end() && bursts_.size() >= kKindsKept) Forget(now);
    bursts_[kind] = {now, 0};
    return true;
  }

 private:
  // Drops the kinds whose burst is over; what they left out is reported by no later entry.
  void Forget(std::chrono::steady_clock::time_point now) {
    std::erase_if(bursts_, [&](const auto& entry) { return now - entry.second.written >= kBurst; });
    if (bursts_.size() >= kKindsKept) bursts_.clear();
  }

  std::mutex lock_;
  std::map<std::wstring, Burst> bursts_;
};

ErrorBursts& Bursts() {
  static ErrorBursts* bursts = new ErrorBursts;  // listener threads may log while statics end
  return *bursts;
}

}  // namespace

void LogConnectionError(const std::wstring& kind, const std::wstring& text) {
  unsigned long long leftOut = 0;
  if (!Bursts().Admit(kind, leftOut)) return;
  if (leftOut > 0) {
    Log::Instance().Error(std::to_wstring(leftOut) + L" more errors like the next one were not logged", false, nullptr);
  }
  Log::Instance().Error(text, false, nullptr);
}
