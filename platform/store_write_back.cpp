#include "platform/store_write_back.h"

#include <sqlite3.h>

#include <thread>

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
  } catch (...) {
    pending_ = false;  // asked again at the next commit
  }
}

void StoreWriteBack::Run() {
  sqlite3* db = nullptr;
  std::unique_lock guard(lock_);
  for (;;) {
    asked_.wait(guard, [&] { return pending_ || stopping_; });
    if (stopping_) break;
    pending_ = false;
    guard.unlock();
    // A connection knows that the store keeps a log only once it has read the store; one that
    // cannot read it now (another process recovers the log) tries again at the next ask.
    if (db == nullptr &&
        (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK ||
         sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)) {
      sqlite3_close(db);
      db = nullptr;
    }
    // Passive: no reader or writer of the store waits for it; what they hold back is written
    // back at a later ask.
    if (db != nullptr) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    guard.lock();
  }
  guard.unlock();
  sqlite3_close(db);
}

}  // namespace platform
