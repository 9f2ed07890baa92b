#pragma once
// Address lists as the action's settings hold them ("Ann <ann@example.com>, bob@example.com").
#include <string>
#include <vector>

namespace mail {

// The items of the list, split at the commas and semicolons that stand outside quotes and
// angle brackets, trimmed of blanks; empty items are dropped.
std::vector<std::wstring> SplitAddressList(const std::wstring& list);

// The address of one item: what stands between its angle brackets, else the whole item.
std::wstring AddressOf(const std::wstring& item);

// The text with every control character (line breaks and tabs included) made a blank, so that
// it can neither end a header line nor an SMTP command.
std::wstring BlankControlCharacters(std::wstring text);

}  // namespace mail
