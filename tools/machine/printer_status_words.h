#pragma once
// The words by which the tool shows and takes a printer's status bits.
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace machine_tool {

// The words of the bits set, separated by commas; "ready" when none is.
std::string PrinterStatusText(platform::DWORD status);

// The bit of one word ("offline", "paper-out" ...), none for a word the tool does not know.
std::optional<platform::DWORD> PrinterStatusBit(const std::string& word);

// Every word, separated by blanks, for a usage message.
std::string PrinterStatusWords();

}  // namespace machine_tool
