/*
 * Builds, before a fork, the argument and environment vectors a started program gets, and restores
 * default signal handling in the child before exec; argv and envp point into the same Launch's
 * strings.
 */
#include "platform/services/launch.h"

#include <unistd.h>

#include <csignal>

extern char** environ;

namespace platform::launch {

Launch PrepareLaunch(const std::vector<std::string>& arguments, const std::vector<std::string>& additions) {
  Launch launch;
  launch.arguments = arguments;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string current(*entry);
    // The name keeps its '=', so "PATH=/bin" gives "PATH=", which an addition "PATH=/x" replaces
    // but "PATHX=1" does not.
    const std::string name = current.substr(0, current.find('=') + 1);
    bool replaced = false;
    for (const std::string& addition : additions) replaced = replaced || addition.rfind(name, 0) == 0;
    if (!replaced) launch.environment.push_back(current);
  }
  launch.environment.insert(launch.environment.end(), additions.begin(), additions.end());
  // Filled only after the strings are complete, so no later growth moves them under these
  // pointers.
  for (auto& argument : launch.arguments) launch.argv.push_back(argument.data());
  launch.argv.push_back(nullptr);
  for (auto& entry : launch.environment) launch.envp.push_back(entry.data());
  launch.envp.push_back(nullptr);
  return launch;
}

void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) std::signal(signal, SIG_DFL);
}

}  // namespace platform::launch
