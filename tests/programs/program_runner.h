#pragma once
// Runs a program of the system, as a user would from a shell, and collects what it prints.
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The program and its arguments; its output passes through files in the scratch folder.
ProgramRun RunProgram(std::vector<std::string> arguments, const std::string& scratchFolder);
