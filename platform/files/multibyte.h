#pragma once
// MultiByteToWideChar and WideCharToMultiByte on top of codepage.h. The ANSI code page is
// UTF-8, so CP_ACP and CP_UTF8 convert alike; other code pages fail with
// ERROR_INVALID_PARAMETER and flags with ERROR_INVALID_FLAGS. Invalid input becomes U+FFFD
// (or its UTF-8 form), never a failure.
//
// As on Windows: a length of -1 takes the text up to and including its terminating NUL (the
// result then counts the NUL); an output size of 0 asks for the size only; an output buffer
// that is too small fails with ERROR_INSUFFICIENT_BUFFER. Wide counts are in wchar_t units.
#include "platform/codepage.h"
#include "platform/win_types.h"

namespace platform {

int MultiByteToWideChar(unsigned codePage, DWORD flags, const char* text, int length, wchar_t* wideText, int wideSize);
int WideCharToMultiByte(unsigned codePage, DWORD flags, const wchar_t* wideText, int length, char* text, int size,
                        const char* defaultChar, BOOL* usedDefaultChar);

}  // namespace platform
