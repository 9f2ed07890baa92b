/*
 * Creates events and works on them by handle. A non-empty name opens or creates a shared event
 * through OpenNamedObject, with an initialiser that writes its state record; otherwise an
 * in-process unnamed event is made. Set, Reset and Pulse look up the EventObject and delegate to
 * it. Pending operations attach only to unnamed events. CompleteOverlapped fills an OVERLAPPED
 * record and signals its event.
 */
#include <cerrno>

#include "platform/io.h"
#include "platform/kernel/event_object.h"
#include "platform/last_error.h"

namespace platform {

namespace {

// Writes the flags as 0 or 1 into the named event's file; false when WriteRecord fails.
bool InitialiseNamedEvent(int fd, bool manualReset, bool initialState) {
  NamedEvent::State state{};
  state.manual = manualReset ? 1 : 0;
  state.signalled = initialState ? 1 : 0;
  return WriteRecord(fd, &state, sizeof state);
}

std::shared_ptr<EventObject> Event(HANDLE handle) { return LookupHandleAs<EventObject>(handle); }

}  // namespace

HANDLE CreateEventW(const SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const wchar_t* name) {
  // An empty name is treated like no name and gives an unnamed event.
  if (name != nullptr && *name != L'\0') {
    auto object = OpenNamedObject(
        name, ObjectKind::Event, [&](int fd) { return InitialiseNamedEvent(fd, manualReset, initialState); },
        [](std::unique_ptr<NamedObjectFiles> files) { return std::make_shared<NamedEvent>(std::move(files)); });
    return object ? RegisterHandle(std::move(object)) : nullptr;
  }
  auto event = std::make_shared<UnnamedEvent>(manualReset != 0, initialState != 0);
  // A negative descriptor means the event could not be made; errno becomes the last error.
  if (event->WaitFd() < 0) {
    FailWithErrno();
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::move(event));
}

BOOL SetEvent(HANDLE event) {
  const auto object = Event(event);
  return object ? object->Set() : 0;
}

BOOL ResetEvent(HANDLE event) {
  const auto object = Event(event);
  return object ? object->Reset() : 0;
}

BOOL PulseEvent(HANDLE event) {
  const auto object = Event(event);
  return object ? object->Pulse() : 0;
}

BOOL AttachPendingOperation(HANDLE event, std::shared_ptr<PendingOperation> operation) {
  // A handle to a named event fails here with ERROR_INVALID_HANDLE, as an unknown one does.
  const auto object = LookupHandleAs<UnnamedEvent>(event);
  if (!object) return 0;
  object->Attach(std::move(operation));
  return 1;
}

// A bad handle is ignored silently.
void DetachPendingOperation(HANDLE event, const PendingOperation* operation) {
  if (const auto object = LookupHandleAs<UnnamedEvent>(event)) object->Detach(operation);
}

void CompleteOverlapped(OVERLAPPED* overlapped, DWORD error, DWORD transferred) {
  if (overlapped == nullptr) return;
  overlapped->Internal = error;
  overlapped->InternalHigh = transferred;
  // A record without an event is only filled in.
  if (IsNoHandle(overlapped->hEvent)) return;
  const DWORD lastError = GetLastError();  // the caller's failure stays what it reports
  SetEvent(overlapped->hEvent);
  SetLastError(lastError);
}

}  // namespace platform
