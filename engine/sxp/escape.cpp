#include "engine/sxp/escape.h"

#include "platform/codepage.h"

namespace SXP {

namespace {

bool IsAllowedInXml(wchar_t c) {
  if (c < 0x20) return c == L'\t' || c == L'\n' || c == L'\r';
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string EscapeXml(const std::wstring& text) {
  std::wstring escaped;
  escaped.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'"': escaped += L"&quot;"; break;
      case L'&': escaped += L"&amp;"; break;
      case L'<': escaped += L"&lt;"; break;
      case L'>': escaped += L"&gt;"; break;
      default:
        if (IsAllowedInXml(c)) escaped += c;
    }
  }
  return platform::WideToUtf8(escaped);
}

std::string EscapeXml(const std::string& text) { return EscapeXml(platform::Utf8ToWide(text)); }

}  // namespace SXP
