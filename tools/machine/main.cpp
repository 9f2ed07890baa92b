// velloran-machine: makes and inspects a machine (its store, registry, service, spooler).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/verbs.h"

namespace machine_tool {

namespace {

// A function-local static, so the table exists before the static Verb objects in other files push
// onto it.
std::vector<VerbEntry>& Table() {
  static std::vector<VerbEntry> table;
  return table;
}

void PrintUsage(std::FILE* to) {
  std::fputs("usage: velloran-machine [--root DIR] VERB ...\n", to);
  for (const auto& verb : Verbs()) std::fprintf(to, "  %s\n", verb.usage.c_str());
}

// The longest registered verb whose words open the argument list.
const VerbEntry* FindVerb(const std::vector<std::string>& args, std::size_t& used) {
  // Splits each verb's words on single spaces ("add-port" gives one word) and keeps the registered
  // verb with the most words matching the start of args.
  const VerbEntry* best = nullptr;
  for (const auto& verb : Verbs()) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= verb.words.size()) {
      const auto space = verb.words.find(' ', start);
      words.push_back(verb.words.substr(start, space == std::string::npos ? std::string::npos : space - start));
      if (space == std::string::npos) break;
      start = space + 1;
    }
    // A verb with more words than the arguments cannot match, and skipping it keeps args[i] in
    // range.
    if (words.size() > args.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < words.size() && match; ++i) match = words[i] == args[i];
    // On equal length the earlier-registered verb stays. used is compared only once best is set,
    // so its starting value does not matter.
    if (match && (best == nullptr || words.size() > used)) {
      best = &verb;
      used = words.size();
    }
  }
  return best;
}

}  // namespace

Verb::Verb(const char* words, const char* usage, VerbFunction run) { Table().push_back({words, usage, run}); }

const std::vector<VerbEntry>& Verbs() { return Table(); }

std::string LastErrorText() { return platform::WideToUtf8(GetSystemErrorText(platform::GetLastError())); }

}  // namespace machine_tool

int main(int argc, char** argv) {
  using namespace machine_tool;
  // Drops the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  // --root is taken only as the first word and only with a value after it; "--root" alone then
  // fails verb lookup and prints the usage.
  if (args.size() >= 2 && args[0] == "--root") {
    // An empty root would mean the machine of the system, never what was asked for.
    if (args[1].empty()) {
      std::fputs("velloran-machine: --root needs a folder\n", stderr);
      return 2;
    }
    // Absolute from here on: the service the tool starts, and every program it runs, works in
    // another folder than the tool's.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(args[1], error);
    if (error) {
      std::fprintf(stderr, "velloran-machine: --root %s: %s\n", EscapeControlCharacters(args[1]).c_str(),
                   error.message().c_str());
      return 2;
    }
    // Overwrites any VELLORAN_MACHINE already set, for this process and the programs it starts.
    // lexically_normal drops "." and "..", so "/srv/./m/../n" becomes "/srv/n".
    setenv("VELLORAN_MACHINE", root.lexically_normal().c_str(), 1);
    args.erase(args.begin(), args.begin() + 2);
  }
  // Help is given only when it is the sole word; anywhere else it is left to verb lookup.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintUsage(stdout);
    return 0;
  }
  std::size_t used = 0;
  const VerbEntry* verb = args.empty() ? nullptr : FindVerb(args, used);
  if (verb == nullptr) {
    PrintUsage(stderr);
    return 2;
  }
  try {
    // The verb gets only the words after its own.
    return verb->run(std::vector<std::string>(args.begin() + static_cast<long>(used), args.end()));
  } catch (const ToolError& error) {
    std::fprintf(stderr, "velloran-machine: %s\n", EscapeControlCharacters(error.message).c_str());
    return error.exitCode;
  } catch (const Exception& error) {
    std::fprintf(stderr, "velloran-machine: %s\n",
                 EscapeControlCharacters(platform::WideToUtf8(error.GetMessage())).c_str());
    return 1;
  }
}
