#pragma once
// The write-back of a store's write-ahead log into the store, on a thread and a connection of
// its own: SQLite would otherwise make the commit that finds the log long write it back, flushes
// and all, and that commit's caller (a port taking its jobs one at a time) would wait for it.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class StoreWriteBack {
 public:
  explicit StoreWriteBack(std::string path) : path_(std::move(path)) {}
  // Ends the thread, after the write-back it is in.
  ~StoreWriteBack();
  StoreWriteBack(const StoreWriteBack&) = delete;
  StoreWriteBack& operator=(const StoreWriteBack&) = delete;

  // Asks for a write-back of the log as it is now; the thread starts at the first ask. Never
  // throws: without a thread the log is written back by another process's, or when the last
  // connection closes.
  void Ask() noexcept;

 private:
  void Run();

  const std::string path_;
  std::mutex lock_;
  std::condition_variable asked_;
  bool pending_ = false;   // guarded by lock_
  bool stopping_ = false;  // guarded by lock_
  std::thread thread_;
};

}  // namespace platform
