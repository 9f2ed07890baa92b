/*
 * Turns wide text into file-name components by percent-escaping every byte outside a small plain
 * set; an over-long result is cut and ended by a hash of the whole text.
 */
#include "platform/files/path_component.h"

#include <cstdint>
#include <cstdio>

#include "platform/codepage.h"

namespace platform {

std::string EncodePathComponent(const std::wstring& text) {
  // Nonempty text never encodes to a lone "%", since each escape carries two hex digits.
  if (text.empty()) return "%";
  const std::string bytes = WideToUtf8(text);
  std::string encoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || (c == '.' && i > 0);
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

std::uint64_t HashOfBytes(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string HashedPathComponent(const std::string& bytes) {
  char hashed[24];
  std::snprintf(hashed, sizeof hashed, "#%016llx", static_cast<unsigned long long>(HashOfBytes(bytes)));
  return hashed;
}

std::string BoundedPathComponent(const std::wstring& text, std::size_t maxBytes) {
  const std::string name = EncodePathComponent(text);
  if (name.size() <= maxBytes) return name;
  const std::string hash = HashedPathComponent(WideToUtf8(text));
  // With maxBytes 40, the first 23 encoded bytes plus the 17-character hash make exactly 40.
  return name.substr(0, maxBytes - hash.size()) + hash;
}

}  // namespace platform
