/*
 * Counts CoInitialize calls per thread: only the first returns S_OK, and the count never drops
 * below zero.
 */
#include "platform/kernel/com.h"

namespace platform {

namespace {
thread_local unsigned initialisations = 0;
}

HRESULT CoInitialize(void*) { return initialisations++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (initialisations > 0) --initialisations;
}

unsigned CoInitializeCount() { return initialisations; }

}  // namespace platform
