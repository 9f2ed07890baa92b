/*
 * Splits address lists at commas and semicolons, joins them back, and takes the bare address out
 * of one item. SplitAddressList walks the list once, tracking whether it is inside quotes or angle
 * brackets. An optional callback can copy runs that should not be interpreted.
 */
#include "engine/mail/mail_addresses.h"

namespace mail {

namespace {

// Only space and tab count as blanks; other whitespace stays inside an item.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

}  // namespace

std::vector<std::wstring> SplitAddressList(const std::wstring& list, const VerbatimRun& verbatim) {
  std::vector<std::wstring> items;
  std::wstring item;
  bool quoted = false;
  bool bracketed = false;
  const auto finish = [&] {
    std::wstring trimmed = Trimmed(item);
    if (!trimmed.empty()) items.push_back(std::move(trimmed));
    item.clear();
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (verbatim && verbatim(list, i, item)) {
      // The callback has left i just behind the run. For a run at 3..5, i is 6, the decrement
      // makes it 5, and the loop's step brings it back to 6.
      --i;  // the loop steps on to the character behind the run
      continue;
    }
    const wchar_t c = list[i];
    // A backslash inside quotes carries the next character along, so an escaped quote does not end
    // the quoted part.
    if (quoted && c == L'\\' && i + 1 < list.size()) {
      item += c;
      item += list[++i];
      continue;
    }
    // Quotes are ignored inside brackets and brackets inside quotes, so "\"a,b\" <x,y>" stays one
    // item.
    if (c == L'"' && !bracketed) quoted = !quoted;
    if (!quoted && c == L'<') bracketed = true;
    if (!quoted && c == L'>') bracketed = false;
    if (!quoted && !bracketed && (c == L',' || c == L';')) {
      finish();
      continue;
    }
    item += c;
  }
  finish();
  return items;
}

std::wstring JoinAddressList(const std::vector<std::wstring>& items) {
  std::wstring list;
  for (const std::wstring& item : items) list += (list.empty() ? L"" : L", ") + item;
  return list;
}

std::wstring AddressOf(const std::wstring& item) {
  const std::size_t open = item.rfind(L'<');
  if (open == std::wstring::npos) return Trimmed(item);
  const std::size_t close = item.find(L'>', open);
  // Searches from the last '<'; an unclosed bracket takes the rest, so "Ann <ann@x" gives "ann@x".
  return Trimmed(item.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1));
}

}  // namespace mail
