#pragma once
// Threads. A thread's handle is signalled when the thread has ended. A thread created
// suspended runs nothing until ResumeThread; one whose every handle is closed before it was
// ever resumed ends without running its routine.
#include <cstddef>

#include "platform/kernel/security.h"
#include "platform/win_types.h"

namespace platform {

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Returns null with the last error when no thread could be made. threadId may be null.
HANDLE CreateThread(const SECURITY_ATTRIBUTES* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    void* parameter, DWORD creationFlags, DWORD* threadId);

// Returns the previous suspend count (1 for a suspended thread, which now runs; 0 for a
// running or ended one), or (DWORD)-1 with the last error.
DWORD ResumeThread(HANDLE thread);

// STILL_ACTIVE while the thread runs, then the routine's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

DWORD GetCurrentThreadId();

// Ends the calling thread at once, with the exit code, without unwinding its stack (nothing
// more of it runs, no destructor, no handler): for a thread that must not go on. Its mutexes
// are abandoned and its handle is signalled; the process and its other threads run on.
[[noreturn]] void ExitThread(DWORD exitCode);

}  // namespace platform
