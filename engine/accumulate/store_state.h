#pragma once
// What the process keeps of each store of held jobs besides its file and registry values. The
// store is named by a UID, and every Accumulate with that UID (the ports' listeners asking for
// time-outs, the jobs of any port, the same action reloaded) works on it through this one
// state, so that a store is released once and no job joins it while it is being released.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "base/noncopyable.h"

struct StoreState {
  // Held from the first look at the store to the end of the work on it.
  std::mutex lock;
  // The thread that holds lock, so that a thread never waits for itself.
  std::atomic<std::thread::id> holder;
  // The store was released but its file could not be deleted: its jobs must not be released
  // again, so nothing joins it and nothing is due until the delete succeeds.
  bool deletePending = false;
  // The store's time-out work failed: not tried again before this time (milliseconds of the
  // system time), so that the failure is logged once per pause.
  std::int64_t retryAfter = 0;
};

// The state of the store of that UID, made on first use; it lives until the process ends.
StoreState& StoreStateOf(const std::wstring& uid);

// Whether the calling thread holds the store: an Accumulate nested in another of the same UID
// reached while that one releases the store.
bool HeldByCallingThread(const StoreState& store);

// The store's lock for the life of the object, with its holder noted. The calling thread must
// not hold it already.
class StoreHold : public Noncopyable {
 public:
  // Waits for the store.
  explicit StoreHold(StoreState& store);
  // Takes the store only when it is free: the listeners must not wait for a job's work.
  StoreHold(StoreState& store, std::try_to_lock_t);
  ~StoreHold();

  bool Owns() const { return owns_; }

 private:
  StoreState& store_;
  bool owns_ = false;
};
