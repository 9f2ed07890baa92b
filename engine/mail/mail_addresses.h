#pragma once
// Address lists as the action's settings hold them ("Ann <ann@example.com>, bob@example.com").
#include <functional>
#include <string>
#include <vector>

namespace mail {

// Copies a run of the list that the splitting rules do not apply to into the item, leaving
// position behind it; false, changing nothing, where no such run starts.
using VerbatimRun = std::function<bool(const std::wstring& list, std::size_t& position, std::wstring& item)>;

// The items of the list, split at the commas and semicolons that stand outside quotes and
// angle brackets, trimmed of blanks; empty items are dropped. verbatim, when given, is asked
// first at each character.
std::vector<std::wstring> SplitAddressList(const std::wstring& list, const VerbatimRun& verbatim = nullptr);

// The items as one list for a header, a comma and a blank between them.
std::wstring JoinAddressList(const std::vector<std::wstring>& items);

// The address of one item: what stands between its angle brackets, else the whole item.
std::wstring AddressOf(const std::wstring& item);

}  // namespace mail
