#include "engine/sxp/escape.h"

#include "platform/codepage.h"

namespace SXP {

namespace {

bool IsAllowedInXml(wchar_t c) {
  if (c < 0x20) return c == L'\t' || c == L'\n' || c == L'\r';
  return c != 0xFFFE && c != 0xFFFF;
}

// An ASCII character that stands in the file as it is.
bool IsPlainAscii(wchar_t c) { return c >= 0x20 && c < 0x80 && c != L'"' && c != L'&' && c != L'<' && c != L'>'; }

}  // namespace

void AppendFileText(std::string& out, const std::wstring& text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Plain ASCII goes over in blocks.
    char block[256];
    std::size_t used = 0;
    while (i < size && used < sizeof block && IsPlainAscii(text[i])) block[used++] = static_cast<char>(text[i++]);
    if (used > 0) {
      out.append(block, used);
      continue;
    }
    std::size_t end = i;
    const wchar_t c = text[i];
    if (c >= 0x80) {
      // A run of characters beyond ASCII goes through the one UTF-8 encoder.
      std::wstring run;
      for (; end < size && text[end] >= 0x80; ++end) {
        if (IsAllowedInXml(text[end])) run += text[end];
      }
      out += platform::WideToUtf8(run);
      i = end;
      continue;
    }
    switch (c) {
      case L'"':
        out += "&quot;";
        break;
      case L'&':
        out += "&amp;";
        break;
      case L'<':
        out += "&lt;";
        break;
      case L'>':
        out += "&gt;";
        break;
      case L'\n':
        out += "\r\n";
        break;
      default:
        if (IsAllowedInXml(c)) out += static_cast<char>(c);
    }
    ++i;
  }
}

void AppendFileText(std::string& out, const std::string& text) { AppendFileText(out, platform::Utf8ToWide(text)); }

}  // namespace SXP
