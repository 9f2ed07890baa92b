#pragma once
// Forked child processes for tests of what processes share (named objects, locks). Fork only
// while the test has no other threads running.
#include <sys/types.h>

#include <functional>

// Runs `body` in a forked child, which then ends with body's result as its exit code.
pid_t ForkChild(const std::function<int()>& body);

// Waits for the child and returns its exit code; -1 when it did not exit normally.
int WaitChild(pid_t child);
