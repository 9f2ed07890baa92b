/*
 * Runs a callback in a forked child that exits with the callback's result, and reaps a child,
 * retrying any wait that a signal interrupts.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

pid_t ForkChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    int code = 125;  // the body threw
    try {
      code = body();
    } catch (...) {
    }
    // _exit skips the atexit handlers and stdio buffers that the child inherited from the test
    // process.
    _exit(code);
  }
  return child;
}

int WaitChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
