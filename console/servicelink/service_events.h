#pragma once
// The two events that the service link's worker threads post to the main window's controller,
// and the words for the service's states.
#include <wx/event.h>

#include "platform/win_types.h"

// One log line as the event's string.
wxDECLARE_EVENT(EVT_SERVICE_LOG_LINE, wxCommandEvent);
// The state sentence as the event's string, the service state number as its integer.
wxDECLARE_EVENT(EVT_SERVICE_STATUS, wxCommandEvent);

// "Velloran service is " followed by the state's word.
wxString ServiceStateSentence(platform::DWORD state);

// Posts the event to the target's queue; safe from any thread (the string is copied).
void PostServiceEvent(wxEvtHandler* target, wxEventType type, const wxString& text, int number = 0);
