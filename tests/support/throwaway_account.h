#pragma once
// A real system account that a test makes with a known password and removes again. Only root can
// make one: tests that need it skip, saying why, when they do not run as root (CI runs as root).
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>

#define SKIP_UNLESS_ROOT()                                                                             \
  if (geteuid() != 0)                                                                                  \
  GTEST_SKIP() << "NOT RUN: logging an account on and acting as it needs root, and this test runs as " \
                  "uid "                                                                               \
               << geteuid()

class ThrowawayAccount {
 public:
  // Makes the account (no home folder, no login shell) with the password; throws
  // std::runtime_error when it cannot.
  explicit ThrowawayAccount(const std::string& password);
  // Removes the account and its group.
  ~ThrowawayAccount();
  ThrowawayAccount(const ThrowawayAccount&) = delete;
  ThrowawayAccount& operator=(const ThrowawayAccount&) = delete;

  const std::string& Name() const { return name_; }
  std::wstring WideName() const { return std::wstring(name_.begin(), name_.end()); }
  uid_t Uid() const { return uid_; }
  gid_t Gid() const { return gid_; }
  // Does the work as the account alone, in a forked child (fork only while the test runs no
  // other thread); true when the child became the account and the work succeeded.
  bool Does(const std::function<bool()>& work) const;

 private:
  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};
