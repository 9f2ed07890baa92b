/*
 * Decodes CR LF line breaks to LF one block at a time; a CR that ends a non-final block is held in
 * pendingCr_ until the next call decides it.
 */
#include "engine/sxp/text_mode.h"

#include <cstring>

namespace SXP {

void TextModeDecoder::Decode(const char* bytes, std::size_t length, bool final, std::string& out) {
  out.clear();
  if (pendingCr_) {
    pendingCr_ = false;
    // Blocks "a\r" then "\nb" give "a" and "\nb": the held CR is dropped when an LF follows.
    if (length == 0 || bytes[0] != '\n') out += '\r';
  }
  const char* next = bytes;
  const char* const end = bytes + length;
  while (next < end) {
    const char* cr = static_cast<const char*>(std::memchr(next, '\r', static_cast<std::size_t>(end - next)));
    if (cr == nullptr) {
      out.append(next, end);
      break;
    }
    out.append(next, cr);
    next = cr + 1;
    if (next == end) {
      if (final) {
        out += '\r';
      } else {
        pendingCr_ = true;
      }
    } else if (*next != '\n') {
      out += '\r';
    }
  }
}

}  // namespace SXP
