#include "platform/store_write_back.h"

#include <sqlite3.h>

#include <system_error>

namespace platform {

StoreWriteBack::~StoreWriteBack() {
  {
    const std::lock_guard guard(lock_);
    stopping_ = true;
  }
  asked_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void StoreWriteBack::Ask() noexcept {
  const std::lock_guard guard(lock_);
  pending_ = true;
  if (thread_.joinable()) {
    asked_.notify_one();
    return;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    pending_ = false;
  }
}

void StoreWriteBack::Run() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  std::unique_lock guard(lock_);
  for (;;) {
    asked_.wait(guard, [&] { return pending_ || stopping_; });
    if (stopping_) break;
    pending_ = false;
    guard.unlock();
    // Passive: no reader or writer of the store waits for it; what they hold back is written
    // back at a later ask.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    guard.lock();
  }
  guard.unlock();
  sqlite3_close(db);
}

}  // namespace platform
