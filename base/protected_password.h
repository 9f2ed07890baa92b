#pragma once
// The stored form of a password: the machine-scope protection of the password's UTF-16
// little-endian code units and one NUL unit (so an empty password still gives a blob), written
// as two upper-case hexadecimal digits per byte, high digit first, no separators. Every
// protection is new, so the stored text changes from save to save.
#include <string>

#include "base/exception.h"

// The stored text of the password. A failed protection throws Win32Exception at the site.
std::wstring ProtectPasswordText(const std::wstring& password, ThrowSite site);

// The password of a stored text. A text protected with another machine's key reads as an empty
// password and the log warns that the account's password must be entered again. Any other
// failure (a damaged text, lower-case or stray characters, an odd length) throws Win32Exception
// at the site.
std::wstring UnprotectPasswordText(const std::wstring& text, const std::wstring& account, ThrowSite site);
