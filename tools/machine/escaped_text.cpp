#include "tools/machine/escaped_text.h"

#include <cstdio>

namespace machine_tool {

namespace {

void PutByteEscape(std::string& shown, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  shown += escape;
}

// Whether a C1 control character (U+0080 to U+009F, two bytes in UTF-8) starts at the index: a
// terminal may take one as an escape (U+009B opens a control sequence as ESC [ does).
bool IsC1Control(const std::string& text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

std::string EscapeControlCharacters(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (IsC1Control(text, i)) {
      PutByteEscape(shown, byte);
      PutByteEscape(shown, static_cast<unsigned char>(text[++i]));
    } else if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      PutByteEscape(shown, byte);
    }
  }
  return shown;
}

}  // namespace machine_tool
