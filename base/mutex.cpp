/*
 * Owns kernel mutexes: unnamed ones, named ones created with the open security so that other
 * accounts can open them, and the shared log and console mutexes. OfThisMachine keeps one LogMutex
 * per process in process-owned state and hands out shared pointers to it. It replaces that mutex
 * when the machine root differs. MutexLock waits on the handle in its constructor and releases it
 * in its destructor.
 */
#include "base/mutex.h"

#include <mutex>
#include <string>

#include "base/exception.h"
#include "base/open_security.h"
#include "platform/handle.h"
#include "platform/kernel/mutex.h"
#include "platform/kernel/wait.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/process_own.h"

namespace {
constexpr wchar_t kSource[] = L"mutex.cpp";

struct KeptLogMutex {
  std::mutex lock;
  std::string machineRoot;             // guarded by lock
  std::shared_ptr<LogMutex> logMutex;  // guarded by lock
};
}  // namespace

Mutex::Mutex() : handle_(platform::CreateMutexW(nullptr, 0, nullptr)) {
  if (handle_ == nullptr) {
    throw Win32Exception(8, kSource);
  }
}

Mutex::Mutex(const wchar_t* name) {
  OpenSecurity security(17, 22, kSource);
  handle_ = platform::CreateMutexW(security.Attributes(), 0, name);
  if (handle_ == nullptr) {
    throw Win32Exception(35, kSource);
  }
  // This is read right after CreateMutexW. A name that is already taken opens the existing mutex
  // and still succeeds.
  alreadyExisted_ = platform::GetLastError() == platform::ERROR_ALREADY_EXISTS;
}

Mutex::~Mutex() {
  if (handle_ != nullptr) platform::CloseHandle(handle_);
}

LogMutex::LogMutex() : Mutex(L"Global\\com.velloran.logging") {}

std::shared_ptr<LogMutex> LogMutex::OfThisMachine() {
  KeptLogMutex& kept = platform::ProcessOwn<KeptLogMutex>();
  std::string machineRoot = platform::MachineRoot();
  const std::lock_guard guard(kept.lock);
  // A replaced mutex lives on while earlier callers still hold their pointer to it.
  if (!kept.logMutex || kept.machineRoot != machineRoot) {
    kept.logMutex = std::make_shared<LogMutex>();
    kept.machineRoot = std::move(machineRoot);
  }
  return kept.logMutex;
}

ConsoleMutex::ConsoleMutex() : Mutex(L"Global\\com.velloran.console") {}

MutexLock::MutexLock(Mutex& mutex) : mutex_(mutex) {
  platform::WaitForSingleObject(mutex_.GetHandle(), platform::INFINITE);
}

MutexLock::~MutexLock() { platform::ReleaseMutex(mutex_.GetHandle()); }
