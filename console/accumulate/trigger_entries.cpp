/*
 * Checks the accumulate dialog's entries without touching any window and returns the message of
 * the first rule that fails.
 */
#include "console/accumulate/trigger_entries.h"

#include <cstdint>
#include <limits>

bool IsValidCount(const std::wstring& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == text.size()) return false;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
    // Stopping at one past the 32-bit maximum keeps the 64-bit sum from overflowing on long input.
    // "2147483648" gets through here but fails the final range test.
    if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t{1}) return false;
  }
  if (negative) value = -value;
  // So "0", "+0" and "-5" are refused, while "+7" passes.
  return value >= 1 && value <= std::numeric_limits<std::int32_t>::max();
}

std::wstring CheckTriggerEntries(const TriggerEntries& entries) {
  if (!entries.timeout && !entries.size && !entries.search) return L"At least one trigger must be enabled.";
  if (entries.timeout && !IsValidCount(entries.timeoutText)) {
    return L"The timeout value must be a number larger than 0.";
  }
  if (entries.size && !IsValidCount(entries.sizeText)) return L"The file size value must be a number larger than 0.";
  if (entries.search && entries.searchText.empty()) return L"The trigger text must be at least one character long.";
  if (entries.actionCount == 0) return L"You must add at least one action.";
  return std::wstring();
}
