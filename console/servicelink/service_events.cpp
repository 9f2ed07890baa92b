/*
 * Defines the two service-link event types and builds the service state sentence. PostServiceEvent
 * wraps the text and number in a heap-allocated command event and queues it on the target, so a
 * worker thread can reach the window's handler.
 */
#include "console/servicelink/service_events.h"

#include <array>

#include "console/mainframe/ids.h"

wxDEFINE_EVENT(EVT_SERVICE_LOG_LINE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SERVICE_STATUS, wxCommandEvent);

namespace {

// "stopped", "starting", ... "paused" for the states 1 to 7, "unknown" for any other number.
wxString ServiceStateName(platform::DWORD state) {
  static const std::array<const char*, 7> kNames{"stopped",    "starting", "stopping", "running",
                                                 "continuing", "pausing",  "paused"};
  // The lower bound also guards the index: for state 0, state - 1 would wrap to a huge unsigned
  // value.
  if (state < 1 || state > kNames.size()) return "unknown";
  return kNames[state - 1];
}

}  // namespace

wxString ServiceStateSentence(platform::DWORD state) {
  return wxString("Velloran") + " service is " + ServiceStateName(state);
}

void PostServiceEvent(wxEvtHandler* target, wxEventType type, const wxString& text, int number) {
  if (!target) return;
  auto* event = new wxCommandEvent(type, console_ids::MainWindow);
  event->SetString(text.Clone());
  event->SetInt(number);
  wxQueueEvent(target, event);
}
