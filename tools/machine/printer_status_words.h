#pragma once
// The words by which the tool shows and takes status bits: a printer's, and a job's in its lists.
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/win_types.h"

namespace machine_tool {

// A status bit and the word that shows it.
using StatusWord = std::pair<platform::DWORD, const char*>;

// The words of the bits set in status, in the table's order, separated by commas; empty when
// none is.
std::string SetStatusWords(platform::DWORD status, std::span<const StatusWord> words);

// The words of the printer's bits set; "ready" when none is.
std::string PrinterStatusText(platform::DWORD status);

// The bit of one word ("offline", "paper-out" ...), none for a word the tool does not know.
std::optional<platform::DWORD> PrinterStatusBit(const std::string& word);

// Every word, separated by blanks, for a usage message.
std::string PrinterStatusWords();

}  // namespace machine_tool
