#pragma once
// Programs of the system run as a user runs them from a shell, with what they print collected.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/unique_fd.h"

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// A running program. Its standard output and error go to anonymous files rather than pipes,
// so that a child it leaves running (a service it starts) cannot keep the test waiting.
class StartedProgram {
 public:
  // The program's path, then its arguments.
  explicit StartedProgram(std::vector<std::string> arguments);
  // A program that was not waited for is killed.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t Id() const { return child_; }
  // Waits until the program has ended and returns what it printed; a program that could not
  // start reads as exit code -1 with the reason as its error output.
  ProgramRun Wait();

 private:
  pid_t child_ = -1;
  platform::UniqueFd out_;
  platform::UniqueFd err_;
  std::string startError_;
};

ProgramRun RunProgram(std::vector<std::string> arguments);
