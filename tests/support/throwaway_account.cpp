/*
 * Creates a system account through the account tools, sets its password, and deletes the account
 * on destruction; Does runs work as that account in a forked child.
 */
#include "support/throwaway_account.h"

#include <grp.h>
#include <pwd.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"
#include "support/program_runner.h"

namespace {

// The account tools lock the account files; tests that run at once wait for each other.
ProgramRun RunAccountTool(const std::vector<std::string>& arguments) {
  ProgramRun run;
  // Makes up to 50 tries 100 ms apart, about 5 s in all, retrying only failures whose error output
  // mentions a lock.
  for (int attempt = 0; attempt < 50; ++attempt) {
    run = RunProgram(arguments);
    if (run.exitCode == 0 || run.err.find("lock") == std::string::npos) return run;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return run;
}

}  // namespace

ThrowawayAccount::ThrowawayAccount(const std::string& password) {
  std::random_device random;
  // For example, a pid of 123456 and a random 42 give the name vltest23456x42.
  name_ = "vltest" + std::to_string(getpid() % 100000) + "x" + std::to_string(random() % 100000);
  const ProgramRun added = RunAccountTool({"/usr/sbin/useradd", "-M", "-U", "-s", "/usr/sbin/nologin", name_});
  if (added.exitCode != 0) throw std::runtime_error("useradd " + name_ + " failed: " + added.err);
  // The name and password reach chpasswd as data, never as shell text.
  const ProgramRun set =
      RunAccountTool({"/bin/sh", "-c", "printf '%s:%s\\n' \"$0\" \"$1\" | /usr/sbin/chpasswd", name_, password});
  // getpwnam supplies the uid and gid the account was given; an account with no entry is treated
  // as a failure and removed.
  const passwd* entry = getpwnam(name_.c_str());
  if (set.exitCode != 0 || entry == nullptr) {
    RunAccountTool({"/usr/sbin/userdel", name_});
    throw std::runtime_error("chpasswd for " + name_ + " failed: " + set.err);
  }
  uid_ = entry->pw_uid;
  gid_ = entry->pw_gid;
}

ThrowawayAccount::~ThrowawayAccount() { RunAccountTool({"/usr/sbin/userdel", name_}); }

bool ThrowawayAccount::Does(const std::function<bool()>& work) const {
  // Groups are set first and the uid last, because once the uid is dropped the child may no longer
  // change its groups or gid; any step failing gives exit code 1.
  return WaitChild(ForkChild([&] {
           return setgroups(0, nullptr) == 0 && setgid(gid_) == 0 && setuid(uid_) == 0 && work() ? 0 : 1;
         })) == 0;
}
