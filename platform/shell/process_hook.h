#pragma once
// One replaceable function for the whole process, read and swapped under a lock, so that a hook
// may be installed on one thread while another calls it. A call runs on a copy taken under the
// lock, never under the lock itself: the hook may show a window that takes its time.
#include <functional>
#include <mutex>
#include <utility>

namespace platform {

template <typename Signature>
class ProcessHook {
 public:
  using Function = std::function<Signature>;

  Function Get() const {
    std::lock_guard guard(lock_);
    return hook_;
  }

  // Installs the hook (null removes it) and returns the previous one.
  Function Swap(Function hook) {
    std::lock_guard guard(lock_);
    std::swap(hook_, hook);
    return hook;
  }

 private:
  mutable std::mutex lock_;
  Function hook_;
};

}  // namespace platform
