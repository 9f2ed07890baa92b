#pragma once
// Text helpers shared by the whole program.
#include <cstdint>
#include <string>

// An unsigned 32-bit value as decimal text without leading zeros.
std::wstring UnsignedToWide(std::uint32_t value);
std::string UnsignedToNarrow(std::uint32_t value);
