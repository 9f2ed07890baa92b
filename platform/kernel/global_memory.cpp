/*
 * HGLOBAL handles are backed by GlobalBlock objects in the handle table; each entry point looks
 * the handle up as a GlobalBlock and returns null or zero when it is not one.
 */
#include "platform/kernel/global_memory.h"

#include <memory>
#include <mutex>
#include <new>

#include "platform/handle.h"
#include "platform/last_error.h"

namespace platform {

namespace {

class GlobalBlock : public KernelObject {
 public:
  // A zero-byte block still gets one byte, so Lock returns a non-null pointer while Size reports
  // 0; the () zero-fills the data.
  explicit GlobalBlock(std::size_t size) : data_(new unsigned char[size == 0 ? 1 : size]()), size_(size) {}

  void* Lock() {
    std::lock_guard guard(lock_);
    ++locks_;
    return data_.get();
  }

  BOOL Unlock() {
    std::lock_guard guard(lock_);
    if (locks_ == 0) return Fail(ERROR_NOT_LOCKED, 0);
    // Example: after two locks, Unlock returns 1, and the next call returns 0 with the last error
    // set to ERROR_SUCCESS.
    if (--locks_ == 0) return Fail(ERROR_SUCCESS, 0);
    return 1;
  }

  std::size_t Size() const { return size_; }

 private:
  std::mutex lock_;
  std::unique_ptr<unsigned char[]> data_;
  std::size_t size_;
  unsigned locks_ = 0;
};

std::shared_ptr<GlobalBlock> Block(HGLOBAL block) { return LookupHandleAs<GlobalBlock>(block); }

}  // namespace

// The flags are not read: every block is fixed and zero-filled.
HGLOBAL GlobalAlloc(unsigned, std::size_t bytes) {
  try {
    return RegisterHandle(std::make_shared<GlobalBlock>(bytes));
  } catch (const std::bad_alloc&) {
    return Fail<HGLOBAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!Block(block)) return block;
  CloseHandle(block);
  return nullptr;
}

void* GlobalLock(HGLOBAL block) {
  const auto object = Block(block);
  return object ? object->Lock() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) {
  const auto object = Block(block);
  return object ? object->Unlock() : 0;
}

std::size_t GlobalSize(HGLOBAL block) {
  const auto object = Block(block);
  return object ? object->Size() : 0;
}

}  // namespace platform
