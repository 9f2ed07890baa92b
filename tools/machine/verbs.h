#pragma once
// The machine tool's verbs. Each verb file registers its verbs with a static Verb object, so
// a new group of verbs is one new file.
#include <string>
#include <vector>

namespace machine_tool {

// Arguments after the verb's own words. Returns the exit code; a failure prints one clear
// message on standard error (throw ToolError to do both).
using VerbFunction = int (*)(const std::vector<std::string>& args);

struct ToolError {
  std::string message;
  int exitCode = 1;
};

class Verb {
 public:
  // words: the verb as typed ("init", "reg get"); usage: one line for the help text.
  Verb(const char* words, const char* usage, VerbFunction run);
};

struct VerbEntry {
  std::string words;
  std::string usage;
  VerbFunction run;
};

const std::vector<VerbEntry>& Verbs();

// The system's text for the calling thread's last error, for the messages of ToolError.
std::string LastErrorText();

}  // namespace machine_tool
