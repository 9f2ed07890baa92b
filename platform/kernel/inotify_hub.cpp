#include "platform/kernel/inotify_hub.h"

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

InotifyHub* hub = nullptr;
std::once_flag hubOnce;

}  // namespace

// A forked child shares the parent's instance, and draining it would take the parent's
// wake-ups: the child starts a hub of its own (the parent's is left alone, not closed).
struct HubReset {
  static void InChild() { hub = new InotifyHub; }
};

InotifyHub& InotifyHub::Instance() {
  std::call_once(hubOnce, [] {
    hub = new InotifyHub;  // never destroyed: waits may run while the process exits
    pthread_atfork(nullptr, nullptr, &HubReset::InChild);
  });
  return *hub;
}

int InotifyHub::Fd() {
  std::lock_guard guard(lock_);
  if (!std::exchange(opened_, true)) fd_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  return fd_.Get();
}

int InotifyHub::AddWatch(const std::string& path, WaitList* list) {
  const int fd = Fd();
  if (fd < 0) return -1;
  std::lock_guard guard(lock_);
  const int watch = inotify_add_watch(fd, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB);
  if (watch >= 0) watches_[watch] = list;
  return watch;
}

void InotifyHub::RemoveWatch(int watch) {
  if (watch < 0) return;
  std::lock_guard guard(lock_);
  watches_.erase(watch);
  inotify_rm_watch(fd_.Get(), watch);
}

void InotifyHub::Drain() {
  std::lock_guard guard(lock_);
  if (!fd_.Valid()) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t size = read(fd_.Get(), buffer, sizeof buffer);
    if (size <= 0) return;  // EAGAIN: drained
    for (ssize_t offset = 0; offset < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      if (event->mask & IN_Q_OVERFLOW) {
        for (auto& entry : watches_) entry.second->WakeAll();
      } else if (const auto found = watches_.find(event->wd); found != watches_.end()) {
        found->second->WakeAll();
      }
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace platform
