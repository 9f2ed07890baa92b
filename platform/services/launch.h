#pragma once
// What the process starters share: everything a new program needs is prepared before the
// fork, because between fork and exec only calls that are safe in a child of a threaded
// process may run.
#include <string>
#include <vector>

namespace platform::launch {

struct Launch {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// The arguments, and the caller's environment with the additions (NAME=VALUE) replacing
// entries of the same name.
Launch PrepareLaunch(const std::vector<std::string>& arguments, const std::vector<std::string>& additions);

// In the child: default signal handling and an empty signal mask, as a new program expects.
void ResetSignals();

}  // namespace platform::launch
