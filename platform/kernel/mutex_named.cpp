#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/current_thread.h"
#include "platform/kernel/inotify_hub.h"
#include "platform/kernel/mutex_object.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// The kernel wakes waiters when a holder releases (a write) or dies (the close of its file,
// and its process descriptor). The close is announced a moment before the kernel drops the
// dead holder's flock, and a holder's forked child may keep the flock: a slow re-check catches
// those cases.
constexpr DWORD kRecheck = 1000;
constexpr off_t kAnnounceOffset = 64;

bool Readable(int fd) {
  pollfd polled{fd, POLLIN, 0};
  return poll(&polled, 1, 0) > 0;
}

}  // namespace

class NamedMutex::NamedContext : public MutexObject::Context {
 public:
  explicit NamedContext(NamedMutex& mutex) : Context(mutex), mutex_(mutex) {}

  void AddPollFds(std::vector<int>& fds) override {
    Context::AddPollFds(fds);
    const int hub = InotifyHub::Instance().Fd();
    if (hub >= 0) fds.push_back(hub);
    if (pidFd_.Valid()) fds.push_back(pidFd_.Get());
  }

  void Prepare() override {
    Context::Prepare();
    InotifyHub::Instance().Drain();
    if (pidFd_.Valid() && Readable(pidFd_.Get())) pidFd_.Reset();  // that holder has ended: told once
  }

  AcquireResult TryAcquire() override {
    const AcquireResult result = Context::TryAcquire();
    if (result == AcquireResult::NotSignalled) WatchHolder();
    return result;
  }

  DWORD RecheckInterval() const override { return kRecheck; }

 private:
  // Watches the process that holds the mutex, so that its death wakes the wait at once.
  void WatchHolder() {
    Holder holder{};
    if (!ReadRecord(mutex_.files_->DataFd(), &holder, sizeof holder)) return;
    if (holder.process == 0 || holder.process == getpid() || holder.process == watched_) return;
    watched_ = holder.process;
    pidFd_.Reset(static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(holder.process), 0)));
  }

  NamedMutex& mutex_;
  UniqueFd pidFd_;
  std::int32_t watched_ = 0;
};

bool NamedMutex::Initialise(int fd, bool owned) {
  Holder holder{};
  if (owned) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    holder = Holder{getpid(), CurrentThreadId()};
  }
  return WriteRecord(fd, &holder, sizeof holder);
}

std::shared_ptr<NamedMutex> NamedMutex::Open(std::unique_ptr<NamedObjectFiles> files, bool owned) {
  auto mutex = std::make_shared<NamedMutex>(std::move(files));
  if (owned) mutex->AdoptOwnership();
  return mutex;
}

NamedMutex::NamedMutex(std::unique_ptr<NamedObjectFiles> files) : files_(std::move(files)) {
  watch_ = InotifyHub::Instance().AddWatch(files_->DataPath(), &waiters_);
}

// Closing the file drops a flock still held: a mutex left owned is abandoned for the next taker.
NamedMutex::~NamedMutex() { InotifyHub::Instance().RemoveWatch(watch_); }

std::unique_ptr<WaitContext> NamedMutex::BeginWait() { return std::make_unique<NamedContext>(*this); }

bool NamedMutex::TakeShared(bool& abandoned) {
  const int fd = files_->DataFd();
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  Holder holder{};
  ReadRecord(fd, &holder, sizeof holder);
  abandoned = holder.process != 0;
  holder = Holder{getpid(), CurrentThreadId()};
  WriteRecord(fd, &holder, sizeof holder);
  return true;
}

void NamedMutex::ReleaseShared(bool abandoned) {
  const int fd = files_->DataFd();
  if (!abandoned) {
    const Holder none{};
    WriteRecord(fd, &none, sizeof none);
  }
  flock(fd, LOCK_UN);
  Announce();
}

void NamedMutex::Announce() {
  const char byte = 0;
  [[maybe_unused]] const auto written = pwrite(files_->DataFd(), &byte, 1, kAnnounceOffset);
}

}  // namespace platform
