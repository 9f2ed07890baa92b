#pragma once
// Brackets the COM initialisation of the current thread; destroy it on the same thread.
#include "base/noncopyable.h"
#include "platform/kernel/com.h"

class ComInitializer : public Noncopyable {
 public:
  // The result is not examined: a thread that was initialised already counts too.
  ComInitializer() { platform::CoInitialize(nullptr); }
  ~ComInitializer() { platform::CoUninitialize(); }
};
