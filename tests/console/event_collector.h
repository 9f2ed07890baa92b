#pragma once
// Collects the service link's events that worker threads post, delivering them on the test's
// thread as the console's main thread would.
#include <wx/app.h>
#include <wx/event.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "console/service_events.h"

class EventCollector : public wxEvtHandler {
 public:
  EventCollector() {
    Bind(EVT_SERVICE_LOG_LINE, [this](wxCommandEvent& e) { lines.push_back(e.GetString()); });
    Bind(EVT_SERVICE_STATUS, [this](wxCommandEvent& e) { states.push_back(e.GetInt()); });
  }

  // Delivers posted events until the condition holds; false when it still fails after 10 s.
  bool DeliverUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      wxTheApp->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::vector<wxString> lines;
  std::vector<int> states;
};
