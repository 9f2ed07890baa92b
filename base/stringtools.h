#pragma once
// Text helpers shared by the whole program: conversions between wide and narrow text, case,
// replacing, splitting, trimming and numbers.
#include <cstdint>
#include <string>
#include <vector>

// The wide form of a narrow text in the ANSI code page, up to its first NUL.
std::wstring ToWide(const std::string& text);
// The narrow form of a wide text in the given code page, up to its first NUL.
std::string ToNarrow(const std::wstring& text, unsigned codePage);

// Only the ASCII letters change; every other character is copied as it is.
std::wstring ToLower(const std::wstring& text);
std::wstring ToUpper(const std::wstring& text);

// Replaces the first occurrence of what, if any.
void ReplaceFirst(std::wstring& text, const std::wstring& what, const std::wstring& with);
// Replaces every occurrence left to right; the search goes on behind each inserted text. An
// empty what changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);
std::wstring ReplaceAllCopy(const std::wstring& text, const std::wstring& what, const std::wstring& with);

// The pieces between commas, untrimmed: n commas give n + 1 pieces.
std::vector<std::wstring> SplitCommaList(const std::wstring& text);

// Without leading and trailing tabs, line feeds, carriage returns and blanks.
std::wstring Trim(const std::wstring& text);

// Every control character (C0, DEL, C1 and the Unicode line and paragraph separators) becomes
// a blank, so that outside text written into a line-based file stays on its line.
std::wstring BlankControlCharacters(std::wstring text);

// The runtime's _wtol: leading white space, an optional sign, decimal digits up to the first
// other character; 0 without digits; a 32-bit result that stops at the range's ends.
std::int32_t ToLong(const std::wstring& text);

// An unsigned 32-bit value as decimal text without leading zeros.
std::wstring UnsignedToWide(std::uint32_t value);
std::string UnsignedToNarrow(std::uint32_t value);

// UnsignedToNarrow of the value with "0" in front while it is shorter than width.
std::string ZeroPad(unsigned width, std::uint32_t value);
std::wstring ZeroPadWide(unsigned width, std::uint32_t value);
