#include "engine/actions/uid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "base/exception.h"
#include "platform/last_error.h"

namespace {

// Every list read from a file is made with a UID before its own is read, so UIDs are drawn
// from a generator that each thread seeds once from the system's randomness.
std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator = [] {
    std::uint64_t seed[4];
    std::size_t filled = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(seed);
    while (filled < sizeof seed) {
      const ssize_t got = getrandom(bytes + filled, sizeof seed - filled, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw Win32Exception(platform::FailWithErrno(), 24, L"uid.cpp");
      filled += static_cast<std::size_t>(got);
    }
    std::seed_seq sequence{seed[0], seed[1], seed[2], seed[3]};
    return std::mt19937_64(sequence);
  }();
  return generator;
}

}  // namespace

std::wstring NewUid() {
  unsigned char bytes[16];
  const std::uint64_t high = Generator()();
  const std::uint64_t low = Generator()();
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
    bytes[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
  }
  // A random (version 4, variant 1) GUID.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  wchar_t text[38];
  wchar_t* next = text;
  *next++ = L'{';
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *next++ = L'-';
    *next++ = kHex[bytes[i] >> 4];
    *next++ = kHex[bytes[i] & 0x0F];
  }
  *next++ = L'}';
  return std::wstring(text, next);
}
