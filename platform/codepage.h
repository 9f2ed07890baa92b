#pragma once
// Conversions between the program's wide text and narrow text. The ANSI code page is UTF-8,
// fixed by the layer (never the C locale, which the toolkit changes).
// UTF-16 is counted only where a format or a limit is defined in UTF-16 code units.
#include <string>

#include "platform/win_types.h"

namespace platform {

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_UTF8 = 65001;

// Invalid input is replaced by U+FFFD, so these never fail.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// UTF-16 code units of a wide text, and back (unpaired surrogates are kept as they are).
std::u16string WideToUtf16(const std::wstring& text);
std::wstring Utf16ToWide(const std::u16string& text);

// The number of UTF-16 code units the text takes.
std::size_t Utf16Length(const std::wstring& text);

// The text cut to at most the given UTF-16 units, never inside a surrogate pair.
std::wstring CutToUtf16Units(const std::wstring& text, std::size_t units);

}  // namespace platform
