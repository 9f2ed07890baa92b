#include "base/mutex.h"

#include "base/exception.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/mutex.h"
#include "platform/wait.h"

Mutex::Mutex() : handle_(platform::CreateMutexW(nullptr, 0, nullptr)) {
  if (handle_ == nullptr) {
    throw Win32Exception(8, L"mutex.cpp");
  }
}

Mutex::Mutex(const wchar_t* name) {
  // Every account may open the mutex: its real protection is the folder of the named objects.
  platform::SECURITY_DESCRIPTOR descriptor;
  if (!platform::InitializeSecurityDescriptor(&descriptor, platform::SECURITY_DESCRIPTOR_REVISION)) {
    throw Win32Exception(17, L"mutex.cpp");
  }
  if (!platform::SetSecurityDescriptorDacl(&descriptor, 1, nullptr, 0)) {
    throw Win32Exception(22, L"mutex.cpp");
  }
  platform::SECURITY_ATTRIBUTES attributes;
  attributes.nLength = sizeof attributes;
  attributes.lpSecurityDescriptor = &descriptor;
  attributes.bInheritHandle = 0;
  handle_ = platform::CreateMutexW(&attributes, 0, name);
  if (handle_ == nullptr) {
    throw Win32Exception(35, L"mutex.cpp");
  }
  alreadyExisted_ = platform::GetLastError() == platform::ERROR_ALREADY_EXISTS;
}

Mutex::~Mutex() {
  if (handle_ != nullptr) platform::CloseHandle(handle_);
}

LogMutex::LogMutex() : Mutex(L"Global\\com.velloran.logging") {}

ConsoleMutex::ConsoleMutex() : Mutex(L"Global\\com.velloran.console") {}

MutexLock::MutexLock(Mutex& mutex) : mutex_(mutex) {
  platform::WaitForSingleObject(mutex_.GetHandle(), platform::INFINITE);
}

MutexLock::~MutexLock() { platform::ReleaseMutex(mutex_.GetHandle()); }
