#include "base/stringtools.h"

std::wstring UnsignedToWide(std::uint32_t value) { return std::to_wstring(value); }

std::string UnsignedToNarrow(std::uint32_t value) { return std::to_string(value); }
