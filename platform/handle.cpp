#include "platform/handle.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/last_error.h"

namespace platform {

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Handle values grow in steps of 4 as on Windows, so 0 and -1 are never handed out.
  std::uintptr_t next = 4;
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
  std::lock_guard guard(table.lock);
  const std::uintptr_t key = table.next;
  table.next += 4;
  table.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  {
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found != table.objects.end()) return found->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> released;  // destroyed outside the table's lock
  HandleTable& table = Table();
  {
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end()) return Fail(ERROR_INVALID_HANDLE, 0);
    released = std::move(found->second);
    table.objects.erase(found);
  }
  return 1;
}

}  // namespace platform
