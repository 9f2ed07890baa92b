#pragma once
// The one check of a virtual printer's name. The name becomes the printer's name, the short
// name of its port record, the last part of its pipe-port name and, on this machine, a part of
// the pipe's socket path; so it may hold only what all four can hold. The wizard checks a name
// typed by the user with it, and a restore checks the names read from a backup file.
#include <cstddef>
#include <string>

// The longest name, in UTF-16 code units: the pipe-port name (prefix and name) then stays
// within the 256 characters of a pipe name.
constexpr std::size_t kMaxPrinterNameLength = 220;

// Whether the character shows in a name as blank space or as nothing at all: every Unicode
// White_Space character and the zero-width characters, whatever the locale.
bool IsBlankInName(wchar_t c);

// The name as it is seen: every blank a space and the zero-width characters gone. Two names
// that are the same this way look the same in every list that shows them.
std::wstring NameAsSeen(const std::wstring& name);

// Empty when the name is fit for a virtual printer; otherwise the reason, for the user.
std::wstring CheckPrinterName(const std::wstring& name);
