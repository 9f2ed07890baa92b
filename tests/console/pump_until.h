#pragma once
// Runs the toolkit's pending work in the test's thread, as the console's event loop would:
// events that worker threads posted, idle handlers and windows waiting to be destroyed.
#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

// Pumps until the condition holds; false when it still fails at the deadline.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxYield();
    wxTheApp->ProcessIdle();
    // Other processes (the machine tool, the service) need the processor too.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
