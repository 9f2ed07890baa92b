#include "tools/machine/whole_number.h"

namespace machine_tool {

std::optional<std::uint32_t> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    if (number > UINT32_MAX) return std::nullopt;  // checked at each digit, so it never wraps
  }
  return static_cast<std::uint32_t>(number);
}

}  // namespace machine_tool
