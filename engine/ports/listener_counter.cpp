#include "engine/ports/listener_counter.h"

#include "base/log.h"

namespace {
constexpr platform::DWORD kExitWait = 30000;
}

void ListenerCounter::Enter() {
  ++count_;
  changed_.Set();
}

void ListenerCounter::Leave() {
  --count_;
  changed_.Set();
}

void ListenerCounter::WaitForZero() {
  while (count_ != 0) {
    if (changed_.Wait(kExitWait) == platform::WAIT_TIMEOUT) {
      Log::Instance().Error(L"Waiting for thread to exit.", false, nullptr);
    }
    changed_.Reset();
  }
}
