#include "platform/pipes/pipe_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/last_error.h"
#include "platform/pipes/pipe_handover.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// A read whose peer has gone reports the end of the pipe, as Windows does.
DWORD ReadError(int err) { return err == ECONNRESET || err == EPIPE ? ERROR_BROKEN_PIPE : Win32ErrorFromErrno(err); }

// What a receive that brought no byte means: false while it would block (wait, then try again);
// otherwise true with the error, the end of the pipe or the failure.
bool NothingReceived(ssize_t got, DWORD& error) {
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  error = got == 0 ? ERROR_BROKEN_PIPE : ReadError(errno);
  return true;
}

// A write whose reader has gone reports the pipe being closed.
DWORD WriteError(int err) { return err == ECONNRESET || err == EPIPE ? ERROR_NO_DATA : Win32ErrorFromErrno(err); }

void DetachFromEvent(const OVERLAPPED& overlapped, const PendingOperation* operation) {
  if (!IsNoHandle(overlapped.hEvent)) DetachPendingOperation(overlapped.hEvent, operation);
}

void PollOne(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

// A descriptor of the same socket to wait on outside the lock: another thread may close the
// end meanwhile, and a plain copy of the number could then name an unrelated file that never
// becomes ready. The close shuts the socket down first, which wakes this copy.
UniqueFd WaitDescriptorLocked(int fd) { return UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace

// Kept attached to the record's event while the operation is pending, so that waits on the
// event advance it. It holds the end weakly: an end that is gone has nothing left to do.
class PipeEnd::Operation : public PendingOperation {
 public:
  Operation(std::weak_ptr<PipeEnd> end, int fd) : end_(std::move(end)), fd_(fd) {}
  int Fd() const override { return fd_.load(); }
  void Perform() override {
    if (const auto end = end_.lock()) end->Advance();
  }
  void Retire() { fd_.store(-1); }

 private:
  std::weak_ptr<PipeEnd> end_;
  std::atomic<int> fd_;
};

// A wait on the handle itself: it polls the pending operation's descriptor and advances it,
// and is woken when another thread completes the operation.
class PipeEnd::Context : public WaitContext {
 public:
  explicit Context(PipeEnd& end) : end_(end), entry_(end.waiters_, waiter_) {}

  void AddPollFds(std::vector<int>& fds) override {
    fds.push_back(waiter_.Fd());
    const int pendingFd = end_.PendingFd();
    if (pendingFd >= 0) fds.push_back(pendingFd);
  }
  void Prepare() override {
    waiter_.Drain();
    end_.Advance();
  }
  AcquireResult TryAcquire() override {
    return end_.Signalled() ? AcquireResult::Signalled : AcquireResult::NotSignalled;
  }
  void UndoAcquire(AcquireResult) override {}  // a completed operation is not consumed by a wait

 private:
  PipeEnd& end_;
  Waiter waiter_;
  WaiterEntry entry_;
};

PipeEnd::PipeEnd(UniqueFd connected, bool messageType, bool messageRead, bool noWait)
    : fd_(std::move(connected)), messageType_(messageType), messageRead_(messageRead), noWait_(noWait) {}

int PipeEnd::StandardHandleFd() const {
  std::lock_guard guard(lock_);
  return fd_.Get();
}

PipeEnd::~PipeEnd() {
  std::lock_guard guard(lock_);
  if (pending_) {
    pending_->operation->Retire();
    DetachFromEvent(*pending_->overlapped, pending_->operation.get());
  }
}

bool PipeEnd::ReceiveNowLocked(void* buffer, DWORD size, DWORD& error, DWORD& received) {
  error = ERROR_SUCCESS;
  received = 0;
  if (!leftover_.empty()) {
    received = std::min<DWORD>(size, static_cast<DWORD>(leftover_.size()));
    std::memcpy(buffer, leftover_.data(), received);
    leftover_.erase(leftover_.begin(), leftover_.begin() + received);
    if (!leftover_.empty() && messageRead_) error = ERROR_MORE_DATA;
    return true;
  }
  if (size == 0) return true;
  if (handed_.Valid()) {
    ssize_t got = 0;
    do {
      got = pread(handed_.Get(), buffer, size, handedOffset_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      error = Win32ErrorFromErrno(errno);
      return true;
    }
    if (got > 0) {
      handedOffset_ += got;
      received = static_cast<DWORD>(got);
      return true;
    }
    handed_.Reset();  // its end: what follows comes through the socket
  }
  if (!fd_.Valid()) {
    error = NotConnectedError();
    return true;
  }
  if (!messageType_) return ReceiveStreamLocked(buffer, size, error, received);
  // The record's whole length, so that a short buffer never loses the rest of it.
  const ssize_t length = recv(fd_.Get(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (length <= 0) return NothingReceived(length, error);
  if (length > static_cast<ssize_t>(size)) {
    std::vector<unsigned char> record(static_cast<std::size_t>(length));
    const ssize_t got = recv(fd_.Get(), record.data(), record.size(), MSG_DONTWAIT);
    if (got < 0) {
      error = ReadError(errno);
      return true;
    }
    std::memcpy(buffer, record.data(), size);
    leftover_.assign(record.begin() + size, record.begin() + got);
    received = size;
    if (messageRead_) error = ERROR_MORE_DATA;
    return true;
  }
  const ssize_t got = recv(fd_.Get(), buffer, size, MSG_DONTWAIT);
  if (got <= 0) return NothingReceived(got, error);
  received = static_cast<DWORD>(got);
  return true;
}

bool PipeEnd::ReceiveStreamLocked(void* buffer, DWORD size, DWORD& error, DWORD& received) {
  UniqueFd file;
  const ssize_t got = ReceiveWithFile(fd_.Get(), buffer, size, file);
  if (got <= 0) return NothingReceived(got, error);
  if (file.Valid()) {
    handed_ = std::move(file);
    handedOffset_ = 0;
    return ReceiveNowLocked(buffer, size, error, received);
  }
  received = static_cast<DWORD>(got);
  return true;
}

bool PipeEnd::AwaitHandedFile(DWORD& error, bool wait) {
  for (;;) {
    UniqueFd waitFd;
    {
      std::lock_guard guard(lock_);
      if (handed_.Valid() && handedOffset_ == 0) return true;
      error = ERROR_NOT_SUPPORTED;
      if (messageType_ || handed_.Valid() || !leftover_.empty()) return false;
      if (!fd_.Valid()) {
        error = NotConnectedError();
        return false;
      }
      unsigned char first = 0;
      UniqueFd file;
      const ssize_t got = ReceiveWithFile(fd_.Get(), &first, 1, file);
      if (got >= 0 || (errno != EAGAIN && errno != EINTR)) {
        if (file.Valid()) {
          handed_ = std::move(file);
          handedOffset_ = 0;
          return true;
        }
        if (got == 1) leftover_.push_back(first);
        return false;  // bytes, the end or a failure: reads report them
      }
      if (!wait) return false;
      waitFd = WaitDescriptorLocked(fd_.Get());
      if (!waitFd.Valid()) {
        error = Win32ErrorFromErrno(errno);
        return false;
      }
    }
    PollOne(waitFd.Get(), POLLIN);
  }
}

UniqueFd PipeEnd::TakeHandedFile(DWORD& error) {
  if (!AwaitHandedFile(error, true)) return UniqueFd();
  std::lock_guard guard(lock_);
  if (handed_.Valid() && handedOffset_ == 0) return std::move(handed_);
  error = ERROR_NOT_SUPPORTED;  // read meanwhile
  return UniqueFd();
}

UniqueFd PipeEnd::HandedFile(DWORD& error) {
  if (!AwaitHandedFile(error, false)) return UniqueFd();
  std::lock_guard guard(lock_);
  if (!handed_.Valid() || handedOffset_ != 0) {
    error = ERROR_NOT_SUPPORTED;  // taken or read meanwhile
    return UniqueFd();
  }
  UniqueFd own(fcntl(handed_.Get(), F_DUPFD_CLOEXEC, 0));
  if (!own.Valid()) error = Win32ErrorFromErrno(errno);
  return own;
}

BOOL PipeEnd::Answer(const std::string& answer) {
  std::lock_guard guard(lock_);
  if (!fd_.Valid()) return Fail(NotConnectedError(), 0);
  if (send(fd_.Get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(answer.size()))
    return Fail(WriteError(errno), 0);
  return 1;
}

BOOL PipeEnd::Read(void* buffer, DWORD size, DWORD* read) {
  if (read != nullptr) *read = 0;
  for (;;) {
    UniqueFd waitFd;
    {
      std::lock_guard guard(lock_);
      DWORD error = 0;
      DWORD received = 0;
      if (ReceiveNowLocked(buffer, size, error, received)) {
        if (read != nullptr) *read = received;
        return error == ERROR_SUCCESS ? 1 : Fail(error, 0);
      }
      if (noWait_) return Fail(ERROR_NO_DATA, 0);
      waitFd = WaitDescriptorLocked(fd_.Get());
      if (!waitFd.Valid()) return FailWithErrno(), 0;
    }
    PollOne(waitFd.Get(), POLLIN);
  }
}

BOOL PipeEnd::Write(const void* data, DWORD size, DWORD* written) {
  if (written != nullptr) *written = 0;
  // A record of no bytes would read as the end of the pipe; there is nothing to send.
  if (size == 0) return 1;
  const auto* bytes = static_cast<const unsigned char*>(data);
  DWORD sent = 0;
  for (;;) {
    UniqueFd waitFd;
    {
      std::lock_guard guard(lock_);
      if (!fd_.Valid()) return Fail(NotConnectedError(), 0);
      const ssize_t n = send(fd_.Get(), bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<DWORD>(n);
        if (written != nullptr) *written = sent;
        if (sent == size) return 1;
        continue;
      }
      if (errno != EAGAIN && errno != EINTR) return Fail(WriteError(errno), 0);
      // A full pipe in no-wait mode takes nothing of a record: it is dropped whole.
      if (noWait_) return 1;
      waitFd = WaitDescriptorLocked(fd_.Get());
      if (!waitFd.Valid()) return FailWithErrno(), 0;
    }
    PollOne(waitFd.Get(), POLLOUT);
  }
}

BOOL PipeEnd::ReadOverlapped(void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) {
  if (read != nullptr) *read = 0;
  std::lock_guard guard(lock_);
  if (pending_) return Fail(ERROR_INVALID_PARAMETER, 0);
  BeginOperationLocked();
  DWORD error = 0;
  DWORD received = 0;
  if (!ReceiveNowLocked(buffer, size, error, received)) {
    return StartPendingLocked(OperationKind::Read, fd_.Get(), overlapped, buffer, size);
  }
  if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return Fail(error, 0);
  if (read != nullptr) *read = received;
  CompleteOverlapped(overlapped, error, received);
  SignalLocked();
  return error == ERROR_SUCCESS ? 1 : Fail(error, 0);
}

BOOL PipeEnd::StartPendingLocked(OperationKind kind, int pollFd, OVERLAPPED* overlapped, void* buffer, DWORD size) {
  overlapped->Internal = ERROR_IO_PENDING;
  overlapped->InternalHigh = 0;
  auto operation = std::make_shared<Operation>(weak_from_this(), pollFd);
  pending_ = std::make_unique<Pending>(Pending{kind, overlapped, buffer, size, operation});
  if (!IsNoHandle(overlapped->hEvent)) AttachPendingOperation(overlapped->hEvent, operation);
  return Fail(ERROR_IO_PENDING, 0);
}

void PipeEnd::FinishPendingLocked(DWORD error, DWORD transferred) {
  const std::unique_ptr<Pending> finished = std::move(pending_);
  finished->operation->Retire();
  DetachFromEvent(*finished->overlapped, finished->operation.get());
  CompleteOverlapped(finished->overlapped, error, transferred);
  SignalLocked();
}

void PipeEnd::SignalLocked() {
  signalled_ = true;
  waiters_.WakeAll();
}

void PipeEnd::Advance() {
  std::lock_guard guard(lock_);
  if (!pending_) return;
  // A server instance's connect completes when a client is given to it (pipe_server.cpp).
  if (pending_->kind == OperationKind::Connect) return;
  DWORD error = 0;
  DWORD received = 0;
  if (ReceiveNowLocked(pending_->buffer, pending_->size, error, received)) FinishPendingLocked(error, received);
}

BOOL PipeEnd::GetOverlappedResult(OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
  for (;;) {
    {
      std::lock_guard guard(lock_);
      if (!pending_ || pending_->overlapped != overlapped) break;
      if (!wait) return Fail(ERROR_IO_INCOMPLETE, 0);
    }
    Context context(*this);
    std::vector<int> fds;
    context.AddPollFds(fds);
    std::vector<pollfd> polled;
    for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return FailWithErrno(), 0;
    context.Prepare();
  }
  return IoObject::GetOverlappedResult(overlapped, transferred, wait);
}

BOOL PipeEnd::CancelIo() {
  std::lock_guard guard(lock_);
  if (pending_) FinishPendingLocked(ERROR_OPERATION_ABORTED, 0);
  return 1;
}

void PipeEnd::CloseConnectionLocked(DWORD pendingError) {
  if (pending_) FinishPendingLocked(pendingError, 0);
  // Shut down first: that wakes readers and writers waiting on copies of the descriptor.
  if (fd_.Valid()) shutdown(fd_.Get(), SHUT_RDWR);
  fd_.Reset();
  leftover_.clear();
  handed_.Reset();
}

bool PipeEnd::PeerGoneLocked() const {
  if (!fd_.Valid() || !leftover_.empty() || handed_.Valid()) return false;
  pollfd entry{fd_.Get(), POLLIN | POLLRDHUP, 0};
  if (poll(&entry, 1, 0) <= 0 || (entry.revents & (POLLHUP | POLLRDHUP | POLLERR)) == 0) return false;
  unsigned char byte = 0;
  return recv(fd_.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

std::unique_ptr<WaitContext> PipeEnd::BeginWait() { return std::make_unique<Context>(*this); }

int PipeEnd::PendingFd() const {
  std::lock_guard guard(lock_);
  return pending_ ? pending_->operation->Fd() : -1;
}

bool PipeEnd::Signalled() const {
  std::lock_guard guard(lock_);
  return signalled_;
}

}  // namespace platform
