#pragma once
// The Western code page (1252) that Chr and Asc go through: Chr(128) is the euro sign.
#include <cstdint>

namespace vbscript {

// The character of a code of the page (0 to 255).
wchar_t FromAnsi(std::uint8_t code);
// The code of the character in the page; "?" for a character the page does not have.
std::uint8_t ToAnsi(wchar_t c);

}  // namespace vbscript
