/*
 * Waits on kernel objects by rounds: each object gives a WaitContext, and each round prepares all
 * the contexts, tries to take the objects, then sleeps in poll on the descriptors the contexts
 * offer until one is readable, the shortest re-check interval passes or the timeout is near.
 * Waiting for all takes every object or none. Results are WAIT_OBJECT_0 or WAIT_ABANDONED_0 plus
 * an index.
 */
#include "platform/kernel/wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/handle.h"
#include "platform/kernel/wait_contexts.h"
#include "platform/last_error.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<DWORD> AttemptAll(std::vector<std::unique_ptr<WaitContext>>& contexts) {
  std::vector<AcquireResult> taken;
  for (auto& context : contexts) {
    const AcquireResult result = context->TryAcquire();
    if (result == AcquireResult::NotSignalled) {
      // Those taken in this round are undone in reverse so that none stays held: when the third is
      // not signalled, the second and then the first are undone.
      for (std::size_t i = taken.size(); i-- > 0;) contexts[i]->UndoAcquire(taken[i]);
      return std::nullopt;
    }
    taken.push_back(result);
  }
  const auto abandoned = std::find(taken.begin(), taken.end(), AcquireResult::Abandoned);
  // Everything stays taken; the index is that of the first abandoned one, so an abandoned mutex at
  // index 2 gives WAIT_ABANDONED_0 + 2.
  if (abandoned != taken.end()) return WAIT_ABANDONED_0 + static_cast<DWORD>(abandoned - taken.begin());
  return WAIT_OBJECT_0;
}

}  // namespace

std::optional<DWORD> AttemptAny(std::vector<std::unique_ptr<WaitContext>>& contexts) {
  // The first object that can be taken wins and later ones are not tried, so lower indices come
  // first.
  for (DWORD i = 0; i < contexts.size(); ++i) {
    switch (contexts[i]->TryAcquire()) {
      case AcquireResult::Signalled:
        return WAIT_OBJECT_0 + i;
      case AcquireResult::Abandoned:
        return WAIT_ABANDONED_0 + i;
      case AcquireResult::NotSignalled:
        break;
    }
  }
  return std::nullopt;
}

bool BeginWaits(DWORD count, const HANDLE* handles, bool waitAll, WaitContexts& waits) {
  // The objects stay alive for the whole wait, even when their handles are closed meanwhile.
  std::vector<std::shared_ptr<KernelObject>>& objects = waits.objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandle(handles[i]);
    if (!object) return false;
    // Compared by object, so two handles to one object also count as a duplicate, in a wait for
    // all only.
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
      return Fail(ERROR_INVALID_PARAMETER, false);
    }
    objects.push_back(std::move(object));
  }
  for (auto& object : objects) {
    std::unique_ptr<WaitContext> context;
    try {
      context = object->BeginWait();
    } catch (const std::bad_alloc&) {
      return Fail(ERROR_NOT_ENOUGH_MEMORY, false);  // no wake-up could be made (no descriptor left)
    }
    // An object that gives no wait context cannot be waited on.
    if (!context) return Fail(ERROR_INVALID_HANDLE, false);
    // The wait re-checks as often as its most demanding context asks.
    waits.recheck = std::min(waits.recheck, context->RecheckInterval());
    waits.contexts.push_back(std::move(context));
  }
  return true;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, 0, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER, WAIT_FAILED);
  }
  WaitContexts waits;
  if (!BeginWaits(count, handles, waitAll != 0, waits)) return WAIT_FAILED;
  std::vector<std::unique_ptr<WaitContext>>& contexts = waits.contexts;
  const DWORD recheck = waits.recheck;

  const auto start = Clock::now();
  std::vector<int> fds;
  std::vector<pollfd> polled;
  for (;;) {
    // Wake-ups are drained before the attempt, so a signal that comes after the attempt still
    // leaves a descriptor readable for poll.
    for (auto& context : contexts) context->Prepare();
    if (const auto result = waitAll ? AttemptAll(contexts) : AttemptAny(contexts)) return *result;

    DWORD sleep = recheck;
    if (milliseconds != INFINITE) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      // Time is checked only after an attempt, so a timeout of 0 still tries once.
      if (elapsed >= milliseconds) return WAIT_TIMEOUT;
      // For a timeout of 2500, 2000 elapsed and a re-check of 1000, the sleep is 500.
      sleep = std::min<DWORD>(sleep, milliseconds - static_cast<DWORD>(elapsed));
    }

    fds.clear();
    for (auto& context : contexts) context->AddPollFds(fds);
    polled.clear();
    for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
    const int timeout = sleep == INFINITE ? -1 : static_cast<int>(sleep);
    // An interrupted poll starts a new round. Which descriptors woke is never read, since the next
    // attempt asks every object again.
    if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) {
      FailWithErrno();
      return WAIT_FAILED;
    }
  }
}

}  // namespace platform
