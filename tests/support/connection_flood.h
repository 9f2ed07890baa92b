#pragma once
// A flood of connections to a Unix socket, as a hostile program of root may make against a
// port's pipe: processes of their own, each keeping its connections open and silent, and opening
// anew each one the server closes, until the flood ends. A connection is made without blocking:
// a socket whose queue is full costs the flood a pause, not its processes.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ConnectionFlood {
 public:
  ConnectionFlood(const std::string& socketPath, int processes, int connectionsEach);
  // Ends the processes, which closes their connections.
  ~ConnectionFlood();
  ConnectionFlood(const ConnectionFlood&) = delete;
  ConnectionFlood& operator=(const ConnectionFlood&) = delete;

  // The connections opened so far, those opened anew included.
  std::uint64_t Opened() const { return opened_->load(); }
  // The connections that the processes hold open now.
  std::uint64_t Open() const { return open_->load(); }

 private:
  std::vector<pid_t> processes_;
  std::atomic<std::uint64_t>* opened_;  // shared with the processes
  std::atomic<std::uint64_t>* open_;    // shared with the processes
};
