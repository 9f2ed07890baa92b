#pragma once
// The pieces of mail syntax that an address and a header's display name are both made of.
#include <cstddef>
#include <string>
#include <string_view>

namespace mail {

bool IsAscii(std::wstring_view text);
// Characters beyond ASCII count as letters, as internationalised mail allows.
bool IsLetterOrDigit(wchar_t c);
// A character of an atom: a letter, a digit or one of !#$%&'*+-/=?^_`{|}~.
bool IsAtomCharacter(wchar_t c);

// The length of the quoted string the text begins with, quotes included; 0 when it begins with
// none or the string is never closed. Inside, a backslash quotes one printable ASCII character.
std::size_t QuotedStringLength(std::wstring_view text);

// The text as it stands inside a quoted string: its quotes and backslashes escaped, so that it
// can neither close the string nor escape the quote that closes it.
std::wstring QuotedPairs(std::wstring_view text);

}  // namespace mail
