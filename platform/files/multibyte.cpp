/*
 * Converts between UTF-8 and wide text for the Windows conversion calls. Each call checks its
 * parameters first and its flags after them, converts the whole input through codepage.h, and
 * Deliver then either reports the size or copies into the caller's buffer.
 */
#include "platform/files/multibyte.h"

#include <cstring>
#include <cwchar>

#include "platform/last_error.h"

namespace platform {

namespace {

// The thread's ANSI code page, which is UTF-8 here just as CP_ACP is.
constexpr unsigned CP_THREAD_ACP = 3;

bool IsUtf8CodePage(unsigned codePage) {
  return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Copies the converted text out, or reports its size, as the two calls do.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* out, int outSize) {
  const auto size = static_cast<int>(converted.size());
  // A size of zero is the size query: out is not touched, so it may be null.
  if (outSize == 0) return size;
  // There is no partial copy: five converted units into a buffer of four fail with 0 and leave the
  // buffer as it was.
  if (size > outSize) return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
  return size;
}

bool HasUnencodable(const std::wstring& text) {
  for (wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    // A value past U+10FFFF, or any surrogate value, has no UTF-8 form and becomes U+FFFD, so it
    // counts as a default character.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return true;
  }
  return false;
}

}  // namespace

int MultiByteToWideChar(unsigned codePage, DWORD flags, const char* text, int length, wchar_t* wideText, int wideSize) {
  if (!IsUtf8CodePage(codePage) || text == nullptr || length == 0 || length < -1 || wideSize < 0 ||
      (wideSize > 0 && wideText == nullptr))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  if (flags != 0) return Fail(ERROR_INVALID_FLAGS, 0);
  // With -1 the NUL is taken along, so "ab" gives 3 bytes and a result of 3 wide units.
  const std::size_t bytes = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  return Deliver(Utf8ToWide(std::string(text, bytes)), wideText, wideSize);
}

int WideCharToMultiByte(unsigned codePage, DWORD flags, const wchar_t* wideText, int length, char* text, int size,
                        const char* defaultChar, BOOL* usedDefaultChar) {
  if (!IsUtf8CodePage(codePage) || wideText == nullptr || length == 0 || length < -1 || size < 0 ||
      (size > 0 && text == nullptr))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  // As on Windows, UTF-8 has no default character to report.
  if (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  if (flags != 0) return Fail(ERROR_INVALID_FLAGS, 0);
  const std::size_t units = length == -1 ? std::wcslen(wideText) + 1 : static_cast<std::size_t>(length);
  const std::wstring wide(wideText, units);
  // It is set before the size check, so it is reported even when the buffer turns out too small.
  if (usedDefaultChar != nullptr) *usedDefaultChar = HasUnencodable(wide) ? 1 : 0;
  return Deliver(WideToUtf8(wide), text, size);
}

}  // namespace platform
