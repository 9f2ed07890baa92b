/*
 * Random version 4 GUIDs come from a per-thread Mersenne Twister seeded with 256 bits from
 * getrandom, and GUIDs are formatted in their braced, upper-case hexadecimal text form.
 */
#include "platform/kernel/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <optional>
#include <random>

#include "platform/last_error.h"

namespace platform {

namespace {

// Every list read from a configuration file is made with a GUID before its own is read, so
// GUIDs come from a generator that each thread seeds once from the system's randomness.
std::optional<std::mt19937_64> Seeded() {
  std::uint64_t seed[4];
  std::size_t filled = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(seed);
  // getrandom may return fewer bytes than asked or be interrupted, so the loop runs until all 32
  // bytes are filled; any other failure returns no generator.
  while (filled < sizeof seed) {
    const ssize_t got = getrandom(bytes + filled, sizeof seed - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  std::seed_seq sequence{seed[0], seed[1], seed[2], seed[3]};
  return std::mt19937_64(sequence);
}

}  // namespace

HRESULT CoCreateGuid(GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  thread_local std::optional<std::mt19937_64> generator;
  // A failed seeding leaves the optional empty, so the next call tries again.
  if (!generator) generator = Seeded();
  if (!generator) return HRESULT_FROM_WIN32(FailWithErrno());
  const std::uint64_t high = (*generator)();
  const std::uint64_t low = (*generator)();
  // Data1 takes the top 32 bits of high, Data2 the next 16, and Data3 its low 12 bits under the
  // version nibble.
  guid->Data1 = static_cast<std::uint32_t>(high >> 32);
  guid->Data2 = static_cast<std::uint16_t>(high >> 16);
  // Version 4 (random), variant 1.
  guid->Data3 = static_cast<std::uint16_t>((high & 0x0FFFu) | 0x4000u);
  // Data4 takes the bytes of low, most significant first; byte 0 then gets 10 as its top two bits.
  for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  guid->Data4[0] = static_cast<std::uint8_t>((guid->Data4[0] & 0x3Fu) | 0x80u);
  return S_OK;
}

std::wstring StringFromGUID2(const GUID& guid) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring text = L"{";
  const auto hex = [&](std::uint64_t value, int digits) {
    // Digits come out from the most significant nibble, padded to the width, so a Data2 of 0x00AB
    // gives 00AB.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
  };
  hex(guid.Data1, 8);
  text += L'-';
  hex(guid.Data2, 4);
  text += L'-';
  hex(guid.Data3, 4);
  text += L'-';
  for (int i = 0; i < 8; ++i) {
    // The hyphen before the third byte splits Data4 into groups of 4 and 12 digits.
    if (i == 2) text += L'-';
    hex(guid.Data4[i], 2);
  }
  text += L'}';
  return text;
}

}  // namespace platform
