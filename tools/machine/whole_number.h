#pragma once
// Numbers as the machine tool's words give them: plain decimal digits only, no sign, space or
// other base that the C library would take.
#include <cstdint>
#include <optional>
#include <string>

namespace machine_tool {

// The number the text spells when it is plain digits and fits 32 bits; none otherwise.
std::optional<std::uint32_t> WholeNumber(const std::string& text);

}  // namespace machine_tool
