#pragma once
// Text operations of the language that depend on case: names compare without regard to case,
// and the functions that take a compare mode compare binary (0) or as text (1).
#include <cstddef>
#include <string>
#include <string_view>

namespace vbscript {

wchar_t UpperChar(wchar_t c);
wchar_t LowerChar(wchar_t c);
std::wstring ToUpper(std::wstring_view text);
std::wstring ToLower(std::wstring_view text);

// -1, 0 or 1, comparing by character code or, as text, without regard to case.
int CompareStrings(std::wstring_view a, std::wstring_view b, bool asText);
// The position of needle in haystack at or after from, or npos.
std::size_t FindString(std::wstring_view haystack, std::wstring_view needle, std::size_t from, bool asText);
// The last position of needle in haystack that starts at or before from, or npos.
std::size_t FindStringReverse(std::wstring_view haystack, std::wstring_view needle, std::size_t from, bool asText);

}  // namespace vbscript
