/*
 * Owns one event handle, unnamed or named, and closes it with the object. Each named kind differs
 * only in the name it passes. Each name is in the Global namespace, so every session opens the
 * same event.
 */
#include "base/event.h"

#include "base/exception.h"
#include "base/open_security.h"
#include "platform/handle.h"
#include "platform/kernel/event.h"
#include "platform/kernel/wait.h"

namespace {
constexpr wchar_t kSource[] = L"event.cpp";
}  // namespace

Event::Event(bool manualReset) : handle_(platform::CreateEventW(nullptr, manualReset, 0, nullptr)) {
  if (handle_ == nullptr) {
    // Carries the last error that CreateEventW set.
    throw Win32Exception(9, kSource);
  }
}

Event::Event(const wchar_t* name) : handle_(nullptr) {
  OpenSecurity security(18, 23, kSource);
  handle_ = platform::CreateEventW(security.Attributes(), 1, 0, name);
  if (handle_ == nullptr) {
    throw Win32Exception(35, kSource);
  }
}

Event::~Event() { platform::CloseHandle(handle_); }

// Set, Reset and Pulse return the system call's result unchanged for the caller to check.
platform::BOOL Event::Set() { return platform::SetEvent(handle_); }

platform::BOOL Event::Reset() { return platform::ResetEvent(handle_); }

platform::BOOL Event::Pulse() { return platform::PulseEvent(handle_); }

platform::DWORD Event::Wait(platform::DWORD milliseconds) {
  return platform::WaitForSingleObject(handle_, milliseconds);
}

EventLoadConfig::EventLoadConfig() : Event(L"Global\\com.velloran.load-config") {}

EventClientConnect::EventClientConnect() : Event(L"Global\\com.velloran.client-connect") {}

EventServiceStatusChanged::EventServiceStatusChanged() : Event(L"Global\\com.velloran.service-status-changed") {}
