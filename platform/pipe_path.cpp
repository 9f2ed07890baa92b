#include <cstdint>
#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/path_map.h"

namespace platform {

namespace {

// sun_path holds 108 bytes with its terminating NUL.
constexpr std::size_t kMaxSocketPath = 107;
constexpr std::size_t kPipePrefixLength = 9;  // "\\.\pipe\"

// One part of a pipe name as one path component: letters, digits, "-", "_" and "." stay (a
// leading "." does not, so no part is "." or ".." or hidden); every other byte of its UTF-8
// form becomes %XX. An empty part becomes "%", which no encoded byte gives.
std::string EncodePart(const std::wstring& part) {
  if (part.empty()) return "%";
  std::string encoded;
  const std::string bytes = WideToUtf8(AsciiLower(part));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (c == '.' && i > 0);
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

std::uint64_t Fnv1a64(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

bool PipeSocketPath(const std::wstring& pipePath, std::string& socketPath) {
  if (!IsPipePath(pipePath) || pipePath.size() == kPipePrefixLength) return Fail(ERROR_INVALID_NAME, false);
  std::string relative;
  std::size_t start = kPipePrefixLength;
  for (;;) {
    const std::size_t end = pipePath.find(L'\\', start);
    if (!relative.empty()) relative += '/';
    relative += EncodePart(pipePath.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  socketPath = MachinePath("pipe/" + relative);
  if (socketPath.size() <= kMaxSocketPath) return true;
  // "#" never appears in an encoded name, so a hashed name cannot meet a plain one.
  char hashed[24];
  std::snprintf(hashed, sizeof hashed, "#%016llx", static_cast<unsigned long long>(Fnv1a64(relative)));
  socketPath = MachinePath(std::string("pipe/") + hashed);
  if (socketPath.size() <= kMaxSocketPath) return true;
  return Fail(ERROR_FILENAME_EXCED_RANGE, false);
}

}  // namespace platform
