#pragma once
// The owner of one global memory block, none at the start.
#include "base/noncopyable.h"
#include "platform/kernel/global_memory.h"

class GlobalMemory : public Noncopyable {
 public:
  GlobalMemory() = default;
  ~GlobalMemory() {
    if (handle_ != nullptr) platform::GlobalFree(handle_);
  }

  platform::HGLOBAL Get() const { return handle_; }
  // For calls that hand back a new block: the owner takes it (a block held before is freed).
  platform::HGLOBAL* Receive() {
    if (handle_ != nullptr) platform::GlobalFree(handle_);
    handle_ = nullptr;
    return &handle_;
  }

 private:
  platform::HGLOBAL handle_ = nullptr;
};
