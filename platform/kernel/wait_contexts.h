#pragma once
// The parts of a wait that a waiting thread and the background waits share: the objects' wait
// contexts, and one attempt at a wait for any of them.
#include <memory>
#include <optional>
#include <vector>

#include "platform/handle.h"
#include "platform/win_types.h"

namespace platform {

struct WaitContexts {
  // The objects stay alive for the whole wait, even when their handles are closed meanwhile.
  std::vector<std::shared_ptr<KernelObject>> objects;
  std::vector<std::unique_ptr<WaitContext>> contexts;
  // The longest a wait may sleep before its objects are checked again.
  DWORD recheck = INFINITE;
};

// Begins a wait on the objects, as WaitForMultipleObjects does; false with the last error when
// a handle names nothing waitable (or, for waitAll, one object twice), or no wake-up could be
// made.
bool BeginWaits(DWORD count, const HANDLE* handles, bool waitAll, WaitContexts& waits);

// One attempt at a wait for any of the objects: the wait's result when it is satisfied now.
std::optional<DWORD> AttemptAny(std::vector<std::unique_ptr<WaitContext>>& contexts);

}  // namespace platform
