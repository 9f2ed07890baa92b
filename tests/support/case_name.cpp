#include "support/case_name.h"

#include <cctype>
#include <cstdio>

namespace test_support {

namespace {
// Test names long enough to say what a case is, short enough to read in a listing.
constexpr std::size_t kLongestWords = 60;
}  // namespace

std::string CaseName(std::size_t index, std::string_view words) {
  char number[24];
  std::snprintf(number, sizeof number, "%02zu", index);
  std::string name = number;
  bool wordStart = true;
  std::string runTogether;
  for (const char c : words) {
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte)) {
      wordStart = byte != '\'';  // "printer's" stays one word
      continue;
    }
    runTogether += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  if (runTogether.size() > kLongestWords) runTogether.resize(kLongestWords);
  return runTogether.empty() ? name : name + "_" + runTogether;
}

}  // namespace test_support
