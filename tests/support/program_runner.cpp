/*
 * Starts a program with posix_spawn, sends its standard output and error to two memory files, and
 * collects its exit code and output. Wait reaps the child first and only then reads both files
 * from their start. A StartedProgram that was never waited for kills and reaps its child when
 * destroyed.
 */
#include "support/program_runner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

std::string ReadWhole(int fd) {
  std::string text;
  char buffer[65536];
  // Reads with pread from offset 0 because the child shares the files' offset and leaves it at the
  // end of what it wrote.
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

int ExitCode(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

StartedProgram::StartedProgram(std::vector<std::string> arguments)
    : out_(memfd_create("out", MFD_CLOEXEC)), err_(memfd_create("err", MFD_CLOEXEC)) {
  if (!out_.Valid() || !err_.Valid()) {
    startError_ = std::string("cannot make the output files: ") + std::strerror(errno);
    return;
  }
  std::vector<char*> argv;
  // argv points into the strings of the by-value arguments, which outlive the spawn.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_.Get(), 2);
  // posix_spawn does not search PATH, so the first argument must be a path.
  const int failed = posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    child_ = -1;
    startError_ = "cannot start " + arguments[0] + ": " + std::strerror(failed);
  }
}

StartedProgram::~StartedProgram() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    ExitCode(child_);
  }
}

ProgramRun StartedProgram::Wait() {
  ProgramRun run;
  if (child_ <= 0) {
    run.err = startError_;
    return run;
  }
  run.exitCode = ExitCode(child_);
  // The reaped child is forgotten, so the destructor sends no kill to a pid that may have been
  // reused.
  child_ = -1;
  run.out = ReadWhole(out_.Get());
  run.err = ReadWhole(err_.Get());
  return run;
}

ProgramRun RunProgram(std::vector<std::string> arguments) { return StartedProgram(std::move(arguments)).Wait(); }
