/*
 * Parses a verb's words in one pass in the constructor, sorting them into operands and options and
 * refusing at once any word that fits neither. The accessors then search the kept options, and
 * refuse an option given more than once where it may be given once. Every refusal throws ToolError
 * with exit code 2.
 */
#include "tools/machine/printer_arguments.h"

#include <algorithm>

#include "tools/machine/verbs.h"
#include "tools/machine/whole_number.h"

namespace machine_tool {

VerbArguments::VerbArguments(const std::vector<std::string>& args, std::size_t operandCount, std::string synopsis,
                             std::set<std::string> valued, std::set<std::string> flags)
    : synopsis_(std::move(synopsis)) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Any word that begins with "--" is read as an option, so an operand cannot begin with "--".
    // An unknown option, or a valued option given as the last word, is refused.
    if (word.rfind("--", 0) != 0) {
      operands_.push_back(word);
    } else if (flags.count(word) != 0) {
      options_.emplace_back(word, std::string());
    } else if (valued.count(word) != 0 && i + 1 < args.size()) {
      options_.emplace_back(word, args[++i]);
    } else {
      RefuseWords();
    }
  }
  // The count is checked after all words are read; two operands for a verb that takes one give its
  // usage.
  if (operands_.size() != operandCount) RefuseWords();
}

std::optional<std::string> VerbArguments::Value(const std::string& option) const {
  const std::vector<std::string> values = Values(option);
  // An option given twice is refused rather than one of its values picked.
  if (values.size() > 1) RefuseWords();
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::string VerbArguments::Required(const std::string& option) const {
  const auto value = Value(option);
  if (!value) RefuseWords();
  return *value;
}

std::vector<std::string> VerbArguments::Values(const std::string& option) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : options_) {
    if (name == option) values.push_back(value);
  }
  return values;
}

bool VerbArguments::Flag(const std::string& option) const {
  return std::any_of(options_.begin(), options_.end(), [&](const auto& given) { return given.first == option; });
}

std::optional<std::uint32_t> VerbArguments::Number(const std::string& option, std::uint32_t low,
                                                   std::uint32_t high) const {
  const auto text = Value(option);
  if (!text) return std::nullopt;
  const auto number = WholeNumber(*text);
  // With low 1 and high 10, the value "0" or "abc" is refused as "--x takes a whole number from 1
  // to 10".
  if (!number || *number < low || *number > high) {
    RefuseValue(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

void VerbArguments::RefuseValue(const std::string& problem) { throw ToolError{problem, 2}; }

void VerbArguments::RefuseWords() const { throw ToolError{"usage: velloran-machine " + synopsis_, 2}; }

}  // namespace machine_tool
