#pragma once
// The one rule by which every name an administrator types (a printer's, a driver's, an action
// group's, a failover group's) is judged for what it shows: which characters show as blank
// space, which show as nothing at all, and so when two names look the same in a list. The
// rule holds whatever the locale, which the console's toolkit changes.
#include <string>

// Whether the character shows in a name as blank space or as nothing at all: the Unicode
// White_Space characters, the blank fillers (Hangul fillers, the blank Braille pattern), the
// format characters (Cf) and the Default_Ignorable_Code_Point characters.
bool IsBlankInName(wchar_t c);

// The name as it is seen: every character that shows as blank space a space, those that show
// as nothing gone. Two names that are the same this way look the same in every list.
std::wstring NameAsSeen(const std::wstring& name);

// Whether two names look the same in a list: the same as seen, without regard to ASCII case,
// as the spooler compares the names of printers, ports and drivers.
bool NamesLookTheSame(const std::wstring& a, const std::wstring& b);

// Whether the name shows nothing but blank space (true for an empty name).
bool IsBlankName(const std::wstring& name);

// Whether the name begins or ends with a character that shows as blank space or as nothing.
bool HasBlankAround(const std::wstring& name);

// The name without the blanks it begins and ends with.
std::wstring TrimBlanks(const std::wstring& name);
