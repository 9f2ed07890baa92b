#pragma once
// What the benchmarks share to time their runs: medians of runs taken in turns, and programs
// run to their end.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration);
double Median(std::vector<double> values);

// The median time of each kind of run, the kinds taken in turns, each once per round, so that
// all meet the machine (its load, the disk's state) in the same way.
std::vector<double> Interleaved(int rounds, const std::vector<std::function<Clock::duration()>>& kinds);

// Runs the program to its end with its output and errors thrown away; returns how long it
// took. Throws std::runtime_error when it fails.
Clock::duration Run(const std::vector<std::string>& words);

// Runs a benchmark's body and returns its exit code; a failure (a standard exception or one of
// the program's own) is written to standard error after the benchmark's name, and gives 1.
int Main(const char* name, const std::function<int()>& body);

// "what  ratio  (target T: met)" on one line.
void PrintRatio(const char* what, double ratio, double target);

}  // namespace bench
