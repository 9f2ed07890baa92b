#pragma once
// One end of a pipe connection: a connected Unix domain socket with reads, writes and one
// overlapped operation at a time. A server instance adds its connect step (pipe_server.cpp).
//
// An overlapped operation that cannot complete at once stays pending. It advances whenever
// someone waits: on the handle itself, on the record's event (the operation is attached to it,
// see event.h), or in GetOverlappedResult. The caller's buffer is written only while the
// operation is pending, under the end's lock, so after CancelIo or the end's destruction it is
// never touched again.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/kernel/event.h"
#include "platform/kernel/waiter.h"
#include "platform/unique_fd.h"

namespace platform {

class PipeEnd : public IoObject, public std::enable_shared_from_this<PipeEnd> {
 public:
  // messageType: records keep their bounds (SOCK_SEQPACKET). messageRead: a record longer than
  // the read's buffer reports ERROR_MORE_DATA with its first part (the rest comes next).
  // noWait: reads and writes never block (PIPE_NOWAIT).
  PipeEnd(UniqueFd connected, bool messageType, bool messageRead, bool noWait);
  ~PipeEnd() override;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;

  BOOL Read(void* buffer, DWORD size, DWORD* read) override;
  BOOL Write(const void* data, DWORD size, DWORD* written) override;
  BOOL ReadOverlapped(void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) override;
  BOOL GetOverlappedResult(OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) override;
  BOOL CancelIo() override;
  int StandardHandleFd() const override;
  std::unique_ptr<WaitContext> BeginWait() override;

  // Runs the pending operation as far as it goes without blocking.
  void Advance();

  // Waits for what the client sends first on a byte pipe: the file it handed over in place of
  // its bytes (pipe_handover.h), or none with the error ERROR_NOT_SUPPORTED when it sends bytes
  // (they stay for Read) or nothing; or the error of a pipe without a client.
  UniqueFd TakeHandedFile(DWORD& error);
  // As TakeHandedFile, but without waiting (ERROR_NOT_SUPPORTED also while the client has sent
  // nothing yet), and the file stays handed, for TakeHandedFile and Read: this is a descriptor
  // of its own of the file.
  UniqueFd HandedFile(DWORD& error);
  // Tells the client whether all it sent is kept (pipe_handover.h): the answer's bytes.
  BOOL Answer(const std::string& answer);

 protected:
  enum class OperationKind { Read, Connect };

  // Ends the connection: fails a pending operation with the error and closes the socket.
  // Caller holds lock_.
  void CloseConnectionLocked(DWORD pendingError);

  // Starts an overlapped operation that could not complete at once. Caller holds lock_.
  BOOL StartPendingLocked(OperationKind kind, int pollFd, OVERLAPPED* overlapped, void* buffer, DWORD size);
  // Caller holds lock_.
  void FinishPendingLocked(DWORD error, DWORD transferred);
  // Marks the handle not signalled for a new operation. Caller holds lock_.
  void BeginOperationLocked() { signalled_ = false; }
  // Marks the handle signalled and wakes those who wait on it. Caller holds lock_.
  void SignalLocked();
  bool HasPendingLocked() const { return pending_ != nullptr; }

  // The error of a read or write while no client is connected.
  virtual DWORD NotConnectedError() const { return ERROR_PIPE_NOT_CONNECTED; }

  // True when the peer has closed its end and nothing is left to read. Caller holds lock_.
  bool PeerGoneLocked() const;

  mutable std::mutex lock_;
  UniqueFd fd_;  // the connected socket, none while not connected
  const bool messageType_;
  const bool messageRead_;
  const bool noWait_;

 private:
  class Context;
  class Operation;
  struct Pending {
    OperationKind kind;
    OVERLAPPED* overlapped;
    void* buffer;
    DWORD size;
    std::shared_ptr<Operation> operation;
  };

  // One non-blocking read step: false when it would block; otherwise the error (0, or
  // ERROR_MORE_DATA with data, or the failure) and the bytes read. Caller holds lock_.
  bool ReceiveNowLocked(void* buffer, DWORD size, DWORD& error, DWORD& received);
  // Waits for what the client sends first on a byte pipe, or only looks whether it came; true
  // when it handed a file over, which is then handed_, unread.
  bool AwaitHandedFile(DWORD& error, bool wait);
  // A step of ReceiveNowLocked on a byte pipe: a file handed over with the bytes becomes what
  // is read next, and the bytes that carried it are dropped.
  bool ReceiveStreamLocked(void* buffer, DWORD size, DWORD& error, DWORD& received);
  // The descriptor the pending operation waits for, -1 when none is pending.
  int PendingFd() const;
  bool Signalled() const;

  std::unique_ptr<Pending> pending_;
  bool signalled_ = false;
  std::vector<unsigned char> leftover_;  // the unread rest of a record that a short read cut
  UniqueFd handed_;                      // a file the client handed over, read before the socket
  off_t handedOffset_ = 0;               // how much of it has been read
  WaitList waiters_;
};

}  // namespace platform
