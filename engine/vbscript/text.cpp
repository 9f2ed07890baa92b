#include "engine/vbscript/text.h"

#include <algorithm>

#include "engine/vbscript/run_clock.h"

namespace vbscript {

namespace {

// Case pairs beyond ASCII: Latin-1, Latin Extended-A, Greek and Cyrillic, which covers the
// names and words that scripts handle here.
bool IsLatinExtendedPairUpper(wchar_t c) {
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
  return false;
}

bool IsLatinExtendedPairLower(wchar_t c) {
  if ((c >= 0x101 && c <= 0x137) || (c >= 0x14B && c <= 0x177)) return c % 2 == 1;
  if ((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) return c % 2 == 0;
  return false;
}

}  // namespace

wchar_t UpperChar(wchar_t c) {
  if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (IsLatinExtendedPairLower(c)) return static_cast<wchar_t>(c - 1);
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
  return c;
}

wchar_t LowerChar(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (IsLatinExtendedPairUpper(c)) return static_cast<wchar_t>(c + 1);
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<wchar_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<wchar_t>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 80);
  return c;
}

std::wstring ToUpper(std::wstring_view text) {
  std::wstring result(text);
  for (wchar_t& c : result) c = UpperChar(c);
  return result;
}

std::wstring ToLower(std::wstring_view text) {
  std::wstring result(text);
  for (wchar_t& c : result) c = LowerChar(c);
  return result;
}

int CompareStrings(std::wstring_view a, std::wstring_view b, bool asText) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  SpendWork(n);
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t x = asText ? LowerChar(a[i]) : a[i];
    const wchar_t y = asText ? LowerChar(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// The work of one window of a forward search: the places it tries times the needle's length.
constexpr std::size_t kSearchWindowWork = std::size_t{1} << 16;

bool MatchesAt(std::wstring_view haystack, std::wstring_view needle, std::size_t at, bool asText) {
  for (std::size_t i = 0; i < needle.size(); ++i) {
    const wchar_t x = haystack[at + i];
    const wchar_t y = needle[i];
    if (x != y && (!asText || LowerChar(x) != LowerChar(y))) return false;
  }
  return true;
}

// The first place from at to before last where the needle starts, or npos.
std::size_t FindInPlaces(std::wstring_view haystack, std::wstring_view needle, std::size_t at, std::size_t last,
                         bool asText) {
  if (!asText) return haystack.substr(0, last - 1 + needle.size()).find(needle, at);
  for (std::size_t place = at; place < last; ++place) {
    if (MatchesAt(haystack, needle, place, true)) return place;
  }
  return std::wstring_view::npos;
}

}  // namespace

std::size_t FindString(std::wstring_view haystack, std::wstring_view needle, std::size_t from, bool asText) {
  if (needle.empty()) return from <= haystack.size() ? from : std::wstring_view::npos;
  if (needle.size() > haystack.size()) return std::wstring_view::npos;
  // A search may compare the whole needle at every place it tries; it goes through the places
  // a window at a time and counts the work of the places it tried, so a run's bound holds
  // inside it.
  const std::size_t window = std::max<std::size_t>(1, kSearchWindowWork / needle.size());
  for (std::size_t at = from; at + needle.size() <= haystack.size(); at += window) {
    const std::size_t last = std::min(at + window, haystack.size() - needle.size() + 1);
    const std::size_t found = FindInPlaces(haystack, needle, at, last, asText);
    SpendWork(((found == std::wstring_view::npos ? last : found + 1) - at) * needle.size());
    if (found != std::wstring_view::npos) return found;
  }
  return std::wstring_view::npos;
}

std::size_t FindStringReverse(std::wstring_view haystack, std::wstring_view needle, std::size_t from, bool asText) {
  if (needle.size() > haystack.size()) return std::wstring_view::npos;
  std::size_t at = haystack.size() - needle.size();
  if (from < at) at = from;
  for (;; --at) {
    SpendWork(needle.size());
    if (MatchesAt(haystack, needle, at, asText)) return at;
    if (at == 0) return std::wstring_view::npos;
  }
}

}  // namespace vbscript
