#pragma once
// The owner of one kernel handle; both 0 and INVALID_HANDLE_VALUE mean that none is held.
#include "base/noncopyable.h"
#include "platform/win_types.h"

class SmartHandle : public Noncopyable {
 public:
  SmartHandle();
  explicit SmartHandle(platform::HANDLE handle);
  virtual ~SmartHandle();

  platform::HANDLE Get() const { return handle_; }
  // Closes the held handle and takes the new one; the handle already held is kept as it is.
  void Reset(platform::HANDLE handle);
  bool IsValid() const { return !platform::IsNoHandle(handle_); }
  bool IsInvalid() const { return !IsValid(); }

 private:
  platform::HANDLE handle_;
};
