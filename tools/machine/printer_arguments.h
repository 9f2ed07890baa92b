#pragma once
// The words after a printer verb: a fixed number of operands, and options ("--name VALUE", or
// "--name" alone for a flag) anywhere among them. Words that do not fit the verb are refused
// with its usage, exit code 2.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace machine_tool {

class VerbArguments {
 public:
  // synopsis: the verb as its usage shows it ("jobs PRINTER"); valued: the options that take a
  // value; flags: those that take none.
  VerbArguments(const std::vector<std::string>& args, std::size_t operandCount, std::string synopsis,
                std::set<std::string> valued = {}, std::set<std::string> flags = {});

  const std::string& Operand(std::size_t index) const { return operands_.at(index); }
  // The value of an option that may be given once.
  std::optional<std::string> Value(const std::string& option) const;
  std::string Required(const std::string& option) const;
  // The values of an option that may be given again and again, in their order.
  std::vector<std::string> Values(const std::string& option) const;
  bool Flag(const std::string& option) const;
  // The value of an option given once, as a whole number from low to high.
  std::optional<std::uint32_t> Number(const std::string& option, std::uint32_t low, std::uint32_t high) const;

  // Throws the problem with a value, exit code 2.
  [[noreturn]] static void RefuseValue(const std::string& problem);

 private:
  [[noreturn]] void RefuseWords() const;

  std::string synopsis_;
  std::vector<std::string> operands_;
  std::vector<std::pair<std::string, std::string>> options_;  // in their order; a flag's value is empty
};

}  // namespace machine_tool
