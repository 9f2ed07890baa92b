#pragma once
// The thread of a serving process that answers the clients of its pipe names
// (pipe_opening.h): it takes every connection from a name's listening socket as it comes, reads
// what the client asks, and gives the connection to an instance that listens, answers that all
// are taken, or holds a waiting client until an instance listens. It holds no more clients than
// a share of the process's descriptors, of one name a smaller share: a connection beyond that is
// closed unanswered at once, unless its process is one that the name's server answers first.
#include <cstdint>
#include <memory>

#include "platform/unique_fd.h"
#include "platform/win_types.h"

namespace platform {

// What the thread needs of a name this process serves.
class ServedName {
 public:
  virtual ~ServedName() = default;
  virtual int ListenFd() const = 0;
  // The default time-out its server gave CreateNamedPipeW.
  virtual DWORD DefaultTimeOut() const = 0;
  virtual bool HasListeningInstance() = 0;
  // Greets the client and gives its connection to an instance that listens; false, with the
  // connection left as it was, when none listens.
  virtual bool GiveToListeningInstance(UniqueFd& connection) = 0;
  // Whether clients wait for an instance of the name to listen (WaitNamedPipeW).
  virtual void SetClientsWaiting(bool waiting) = 0;
  // Whether the client's process comes before those that bring nothing (SetNamedPipeFirstClients).
  virtual bool ComesFirst(DWORD processId) = 0;
};

// Starts answering the clients of the name: a token for StopAnswering, or 0 with the last error
// set when the thread cannot be started.
std::uint64_t AnswerClientsOf(const std::shared_ptr<ServedName>& name);
// Stops before the name's socket closes; its waiting clients learn that it has gone.
void StopAnswering(std::uint64_t token);
// An instance of a served name has begun to listen: the waiting clients are told.
void InstanceListens();

}  // namespace platform
