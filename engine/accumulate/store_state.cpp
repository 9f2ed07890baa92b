/*
 * Keeps one StoreState per UID in a table that lives for the process, and a hold that locks a
 * store's mutex and notes the holding thread, so a nested Accumulate of the same UID can tell it
 * already has the store.
 */
#include "engine/accumulate/store_state.h"

#include <map>
#include <memory>

StoreState& StoreStateOf(const std::wstring& uid) {
  static std::mutex tableLock;
  static std::map<std::wstring, std::unique_ptr<StoreState>> table;
  const std::lock_guard<std::mutex> hold(tableLock);
  // operator[] adds a null entry for a new UID; entries are never removed, so the reference
  // returned stays valid after the table lock is released.
  auto& state = table[uid];
  if (!state) state = std::make_unique<StoreState>();
  return *state;
}

bool HeldByCallingThread(const StoreState& store) { return store.holder == std::this_thread::get_id(); }

StoreHold::StoreHold(StoreState& store) : store_(store) {
  store_.lock.lock();
  owns_ = true;
  store_.holder = std::this_thread::get_id();
}

StoreHold::StoreHold(StoreState& store, std::try_to_lock_t) : store_(store) {
  // A thread that already holds the store gets no hold instead of calling try_lock on a mutex it
  // owns, which is undefined for std::mutex.
  owns_ = !HeldByCallingThread(store_) && store_.lock.try_lock();
  if (owns_) store_.holder = std::this_thread::get_id();
}

StoreHold::~StoreHold() {
  if (!owns_) return;
  store_.holder = std::thread::id();
  store_.lock.unlock();
}
