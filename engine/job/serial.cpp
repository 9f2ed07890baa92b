#include "engine/job/serial.h"

#include "base/exception.h"
#include "base/registry.h"
#include "base/stringtools.h"

using namespace platform;

namespace {

constexpr wchar_t kSource[] = L"serial.cpp";
constexpr const wchar_t* kSerialValue = L"SerialNumber";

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
    // In unsigned arithmetic, where the step past the largest number is defined: it wraps to
    // the smallest, as the stored counter always has.
    next = static_cast<std::int32_t>(static_cast<std::uint32_t>(ToLong(stored)) + 1u);
    failedLine = 37;
    return WriteRegistryString(key.Get(), kSerialValue, UnsignedToWide(static_cast<std::uint32_t>(next)));
  });
  if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), failedLine, kSource);
  return next;
}
