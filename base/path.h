#pragma once
// Path helpers.
#include <string>

// The part after the last backslash, or the whole path when it has none; null counts as empty.
std::wstring FileNameOfPath(const wchar_t* path);
