#include "base/event.h"

#include "base/exception.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/wait.h"

Event::Event(bool manualReset) : handle_(platform::CreateEventW(nullptr, manualReset, 0, nullptr)) {
  if (handle_ == nullptr) {
    throw Win32Exception(9, L"event.cpp");
  }
}

Event::Event(const wchar_t* name) : handle_(nullptr) {
  // Every account may open the event: its real protection is the folder of the named objects.
  platform::SECURITY_DESCRIPTOR descriptor;
  if (!platform::InitializeSecurityDescriptor(&descriptor, platform::SECURITY_DESCRIPTOR_REVISION)) {
    throw Win32Exception(18, L"event.cpp");
  }
  if (!platform::SetSecurityDescriptorDacl(&descriptor, 1, nullptr, 0)) {
    throw Win32Exception(23, L"event.cpp");
  }
  platform::SECURITY_ATTRIBUTES attributes;
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = &descriptor;
  attributes.bInheritHandle = 0;
  handle_ = platform::CreateEventW(&attributes, 1, 0, name);
  if (handle_ == nullptr) {
    throw Win32Exception(35, L"event.cpp");
  }
}

Event::~Event() { platform::CloseHandle(handle_); }

platform::BOOL Event::Set() { return platform::SetEvent(handle_); }

platform::BOOL Event::Reset() { return platform::ResetEvent(handle_); }

platform::BOOL Event::Pulse() { return platform::PulseEvent(handle_); }

platform::DWORD Event::Wait(platform::DWORD milliseconds) { return platform::WaitForSingleObject(handle_, milliseconds); }

EventLoadConfig::EventLoadConfig() : Event(L"Global\\com.velloran.load-config") {}

EventClientConnect::EventClientConnect() : Event(L"Global\\com.velloran.client-connect") {}

EventServiceStatusChanged::EventServiceStatusChanged() : Event(L"Global\\com.velloran.service-status-changed") {}
