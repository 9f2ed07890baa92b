#pragma once
// Collects the service link's events that worker threads post, delivering them on the test's
// thread as the console's main thread would.
#include <wx/event.h>

#include <functional>
#include <vector>

#include "console/servicelink/service_events.h"
#include "pump_until.h"

class EventCollector : public wxEvtHandler {
 public:
  EventCollector() {
    Bind(EVT_SERVICE_LOG_LINE, [this](wxCommandEvent& e) { lines.push_back(e.GetString()); });
    Bind(EVT_SERVICE_STATUS, [this](wxCommandEvent& e) { states.push_back(e.GetInt()); });
  }

  // Delivers posted events until the condition holds; false when it still fails at the deadline.
  bool DeliverUntil(const std::function<bool()>& condition) { return PumpUntil(condition); }

  std::vector<wxString> lines;
  std::vector<int> states;
};
