#pragma once
// What the process keeps of each store of held jobs besides its file and registry values. The
// store is named by a UID, and every Accumulate with that UID (the ports' listeners asking for
// time-outs, the jobs of any port, the same action reloaded) works on it through this one
// state, so that a store is released once and no job joins it while it is being released.
#include <cstdint>
#include <mutex>
#include <string>

struct StoreState {
  // Held from the first look at the store to the end of the work on it.
  std::mutex lock;
  // The store was released but its file could not be deleted: its jobs must not be released
  // again, so nothing joins it and nothing is due until the delete succeeds.
  bool deletePending = false;
  // A release failed: not tried again before this time (100-nanosecond units, UTC).
  std::int64_t retryAfter = 0;
};

// The state of the store of that UID, made on first use; it lives until the process ends.
StoreState& StoreStateOf(const std::wstring& uid);
