/*
 * Classifies the characters of names using a sorted table of code-point ranges. Each range is
 * marked as showing as a space or as nothing. All the comparisons and trims are built on that one
 * lookup, so the table alone decides what counts as blank.
 */
#include "base/name_blanks.h"

#include <algorithm>
#include <iterator>

#include "platform/ascii_case.h"

namespace {

enum class BlankKind { kSpace, kNothing };

struct BlankRange {
  char32_t first;
  char32_t last;
  BlankKind kind;
};

constexpr BlankRange kBlankRanges[] = {
#include "base/name_blank_ranges.inc"
};

// upper_bound finds the first range that starts after the code, so only the range before it can
// hold the code. This needs the table sorted by first, with no ranges overlapping.
const BlankRange* FindBlankRange(wchar_t c) {
  const auto code = static_cast<char32_t>(c);
  const auto* after = std::upper_bound(std::begin(kBlankRanges), std::end(kBlankRanges), code,
                                       [](char32_t value, const BlankRange& range) { return value < range.first; });
  // A code below the first range's start is not blank.
  if (after == std::begin(kBlankRanges)) return nullptr;
  const BlankRange* range = std::prev(after);
  return code <= range->last ? range : nullptr;
}

}  // namespace

bool IsBlankInName(wchar_t c) { return FindBlankRange(c) != nullptr; }

std::wstring NameAsSeen(const std::wstring& name) {
  std::wstring seen;
  seen.reserve(name.size());
  for (wchar_t c : name) {
    const BlankRange* range = FindBlankRange(c);
    if (range == nullptr) {
      seen += c;
    } else if (range->kind == BlankKind::kSpace) {
      seen += L' ';
    }
  }
  return seen;
}

bool NamesLookTheSame(const std::wstring& a, const std::wstring& b) {
  return platform::AsciiLower(NameAsSeen(a)) == platform::AsciiLower(NameAsSeen(b));
}

bool IsBlankName(const std::wstring& name) { return std::all_of(name.begin(), name.end(), IsBlankInName); }

bool HasBlankAround(const std::wstring& name) {
  return !name.empty() && (IsBlankInName(name.front()) || IsBlankInName(name.back()));
}

std::wstring TrimBlanks(const std::wstring& name) {
  const auto first = std::find_if_not(name.begin(), name.end(), IsBlankInName);
  // The backward search stops at first, so an all-blank name ends with last equal to first and
  // gives an empty string.
  const auto last = std::find_if_not(name.rbegin(), std::make_reverse_iterator(first), IsBlankInName).base();
  return std::wstring(first, last);
}
