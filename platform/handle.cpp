#include "platform/handle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/last_error.h"

namespace platform {

namespace {

// The table is cut into shards by handle value, each with its own lock: every wait and every
// read or write of a handle looks its object up, and a thousand ports starting on many threads
// would otherwise queue for one lock.
constexpr std::size_t kShards = 64;

struct HandleShard {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
};

struct HandleTable {
  HandleShard shards[kShards];
  // Handle values grow in steps of 4 as on Windows, so 0 and -1 are never handed out.
  std::atomic<std::uintptr_t> next{4};

  HandleShard& ShardOf(std::uintptr_t key) { return shards[(key / 4) % kShards]; }
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: handles may close during exit
  return *table;
}

class LevelWaitContext : public WaitContext {
 public:
  explicit LevelWaitContext(KernelObject& object) : object_(object) {}
  void AddPollFds(std::vector<int>& fds) override { fds.push_back(object_.WaitFd()); }
  AcquireResult TryAcquire() override { return object_.TryAcquire(); }
  void UndoAcquire(AcquireResult) override { object_.UndoAcquire(); }

 private:
  KernelObject& object_;
};

}  // namespace

std::unique_ptr<WaitContext> KernelObject::BeginWait() {
  if (WaitFd() < 0) return nullptr;
  return std::make_unique<LevelWaitContext>(*this);
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  const std::uintptr_t key = table.next.fetch_add(4, std::memory_order_relaxed);
  HandleShard& shard = table.ShardOf(key);
  std::lock_guard guard(shard.lock);
  shard.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  const auto key = reinterpret_cast<std::uintptr_t>(handle);
  HandleShard& shard = Table().ShardOf(key);
  {
    std::lock_guard guard(shard.lock);
    const auto found = shard.objects.find(key);
    if (found != shard.objects.end()) return found->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> released;  // destroyed outside the table's lock
  const auto key = reinterpret_cast<std::uintptr_t>(handle);
  HandleShard& shard = Table().ShardOf(key);
  {
    std::lock_guard guard(shard.lock);
    const auto found = shard.objects.find(key);
    if (found == shard.objects.end()) return Fail(ERROR_INVALID_HANDLE, 0);
    released = std::move(found->second);
    shard.objects.erase(found);
  }
  return 1;
}

}  // namespace platform
