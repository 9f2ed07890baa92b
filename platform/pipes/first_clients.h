#pragma once
// The clients that a served pipe name answers first (SetNamedPipeFirstClients): the server's
// question, and its answers of the last second by process, so that a flood of connections from
// a few processes asks it a few times a second rather than once a connection.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>

#include "platform/win_types.h"

namespace platform {

class FirstClients {
 public:
  void Set(std::function<bool(DWORD processId)> comesFirst);
  // False while no question is set.
  bool Include(DWORD processId);

 private:
  using Clock = std::chrono::steady_clock;
  struct Answer {
    bool first;
    Clock::time_point until;
  };

  std::mutex lock_;
  std::function<bool(DWORD)> comesFirst_;  // guarded by lock_
  std::map<DWORD, Answer> answers_;        // guarded by lock_
};

}  // namespace platform
