#include "engine/job/serial.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "base/exception.h"
#include "base/registry.h"
#include "base/stringtools.h"

using namespace platform;

namespace {

constexpr wchar_t kSource[] = L"serial.cpp";
constexpr const wchar_t* kSerialValue = L"SerialNumber";

// The counter as it is stored: its own numbers are written unsigned, so from 2147483648 on
// they lie beyond what _wtol reads and are taken whole, or every job from then on would get
// the same number (and a path such as "?SN?.pdf" would overwrite one file). Texts written by
// hand keep the _wtol reading, a minus sign and all.
std::uint32_t StoredCounter(const std::wstring& text) {
  const std::int32_t value = ToLong(text);
  if (value != std::numeric_limits<std::int32_t>::max()) return static_cast<std::uint32_t>(value);
  const unsigned long long whole = std::wcstoull(text.c_str(), nullptr, 10);
  return static_cast<std::uint32_t>(std::min<unsigned long long>(whole, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::int32_t NextSerialNumber() {
  // Opened, never created: a machine without the product key has no counter to advance.
  RegistryKey key;
  if (const LONG opened = key.Open(kProductKeyPath, KEY_READ | KEY_WRITE))
    throw Win32Exception(static_cast<DWORD>(opened), 19, kSource);
  // A failure of the transaction itself counts as a failed read.
  unsigned failedLine = 28;
  std::int32_t next = 0;
  const LONG result = RegTransaction([&]() -> LONG {
    std::wstring stored;
    const LONG read = ReadRegistryString(key.Get(), kSerialValue, stored);
    if (read != ERROR_SUCCESS) return read;
    // In unsigned arithmetic, where the step past the largest number is defined: the counter
    // runs through every 32-bit number before it comes back to one it gave.
    next = static_cast<std::int32_t>(StoredCounter(stored) + 1u);
    failedLine = 37;
    return WriteRegistryString(key.Get(), kSerialValue, UnsignedToWide(static_cast<std::uint32_t>(next)));
  });
  if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), failedLine, kSource);
  return next;
}
