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

// Empty when the name is fit for a virtual printer; otherwise the reason, for the user.
std::wstring CheckPrinterName(const std::wstring& name);
