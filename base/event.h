#pragma once
// The owner of an event, unnamed or named, and the named events that the console shares with
// the routing service.
#include "platform/win_types.h"

class Event {
 public:
  // An unnamed event, not signalled.
  explicit Event(bool manualReset);
  // A named manual-reset event, not signalled when new; an existing one keeps its mode and state.
  explicit Event(const wchar_t* name);
  virtual ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  platform::BOOL Set();
  platform::BOOL Reset();
  platform::BOOL Pulse();
  // The wait's result unchanged: signalled, time-out or failure.
  platform::DWORD Wait(platform::DWORD milliseconds);
  platform::HANDLE GetHandle() const { return handle_; }

 private:
  platform::HANDLE handle_;
};

// Set after every save of the configuration; the service resets it.
class EventLoadConfig : public Event {
 public:
  EventLoadConfig();
};

// Set and pulsed by the console's log-pipe reader.
class EventClientConnect : public Event {
 public:
  EventClientConnect();
};

// Signalled by the service whenever its state changes.
class EventServiceStatusChanged : public Event {
 public:
  EventServiceStatusChanged();
};
