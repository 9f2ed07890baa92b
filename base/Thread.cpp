/*
 * Runs a derived object's Run on a system thread whose handle the object owns. Routine receives
 * this object and turns Run's result, or 1 for an escaping exception, into the exit code. Wait
 * closes and clears the handle, so the destructor's Wait after an explicit one returns 0.
 */
#include "base/Thread.h"

#include "base/exception.h"
#include "base/log.h"
#include "platform/handle.h"
#include "platform/kernel/wait.h"

namespace {
constexpr wchar_t kSource[] = L"Thread.cpp";
}  // namespace

Thread::Thread(platform::DWORD creationFlags)
    : handle_(platform::CreateThread(nullptr, 0, &Thread::Routine, this, creationFlags, nullptr)),
      started_((creationFlags & platform::CREATE_SUSPENDED) == 0) {}

Thread::~Thread() { Wait(); }

platform::DWORD Thread::Resume() {
  const platform::DWORD previous = platform::ResumeThread(handle_);
  // ResumeThread reports failure as (DWORD)-1; started_ then stays false.
  if (previous == static_cast<platform::DWORD>(-1)) {
    throw Win32Exception(19, kSource);
  }
  started_ = true;
  return previous;
}

platform::DWORD Thread::Wait() {
  if (platform::IsNoHandle(handle_)) return 0;
  if (!started_) {
    // Never resumed, so it would never end: let it end without running Run.
    cancelled_ = true;
    platform::ResumeThread(handle_);
  }
  const platform::DWORD result = platform::WaitForSingleObject(handle_, platform::INFINITE);
  platform::CloseHandle(handle_);
  handle_ = nullptr;
  // The wait's own result (signalled or failed), not the thread's exit code.
  return result;
}

platform::DWORD Thread::Routine(void* parameter) {
  auto* thread = static_cast<Thread*>(parameter);
  if (thread == nullptr || thread->cancelled_) return 0;
  // Nothing may leave a thread's body: an escaping exception would end the whole process.
  try {
    return thread->Run();
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
  } catch (...) {
    Log::Instance().Error(L"Unknown exception in Thread::Run", false, nullptr);
  }
  return 1;
}
