#pragma once
// The exception record of a component call, all fields zero at the start; its texts go with it.
#include "base/noncopyable.h"
#include "platform/kernel/com.h"

class ExcepInfoHolder : public Noncopyable {
 public:
  ExcepInfoHolder() = default;

  platform::EXCEPINFO* Get() { return &info_; }
  platform::EXCEPINFO* operator->() { return &info_; }
  operator platform::EXCEPINFO*() { return &info_; }

 private:
  platform::EXCEPINFO info_{};
};
