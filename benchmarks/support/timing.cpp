/*
 * Holds the timing helpers shared by the benchmarks: timed child processes, medians, runs of
 * several kinds taken in turns, a wrapper for main that reports failures, and the line that prints
 * a ratio against its target.
 */
#include "support/timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/exception.h"
#include "platform/codepage.h"

// Children inherit this process's environment, so the machine chosen by ServiceMachine::Select
// reaches them as well.
extern char** environ;

namespace bench {

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the two middle values: {1, 3, 5, 7} gives (3 + 5) / 2 = 4. An empty set
  // gives 0.
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<double> Interleaved(int rounds, const std::vector<std::function<Clock::duration()>>& kinds) {
  std::vector<std::vector<double>> times(kinds.size());
  for (int round = 0; round < rounds; ++round) {
    // Each round runs every kind once in the given order, so slow stretches of the machine fall on
    // all kinds alike; the medians come back in the same order as the kinds.
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) times[kind].push_back(Milliseconds(kinds[kind]()));
  }
  std::vector<double> medians;
  for (auto& kind : times) medians.push_back(Median(std::move(kind)));
  return medians;
}

Clock::duration Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  // posix_spawn takes non-const pointers, but it does not write through them.
  for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto started = Clock::now();
  pid_t child = 0;
  // argv[0] is used as a path, with no PATH search, so callers pass full paths.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("failed: " + words[0] + " " + (words.size() > 3 ? words[3] : std::string()));
  return Clock::now() - started;
}

int Main(const char* name, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, platform::WideToUtf8(error.GetMessage()).c_str());
  }
  return 1;
}

void PrintRatio(const char* what, double ratio, double target) {
  // A ratio equal to its target counts as met.
  std::printf("%-62s %6.2f  (target %.2f: %s)\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace bench
