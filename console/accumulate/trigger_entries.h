#pragma once
// What the accumulate dialog checks before it can be confirmed, apart from its windows.
#include <cstddef>
#include <string>

// The entries of the dialog as they stand.
struct TriggerEntries {
  bool timeout = false;
  std::wstring timeoutText;
  bool size = false;
  std::wstring sizeText;
  bool search = false;
  std::wstring searchText;
  std::size_t actionCount = 0;
};

// An optional "+" or "-", then decimal digits only, of a value from 1 to the largest 32-bit
// number.
bool IsValidCount(const std::wstring& text);

// The message of the first check that fails, in the dialog's order; empty when all pass. The
// count of an unchecked trigger is not looked at.
std::wstring CheckTriggerEntries(const TriggerEntries& entries);
