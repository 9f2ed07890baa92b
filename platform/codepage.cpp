/*
 * Converts between wide strings and UTF-8 or UTF-16, treating each wchar_t as one code point.
 * Going to or from UTF-8, invalid sequences, surrogates and values above U+10FFFF become U+FFFD.
 * The UTF-16 pair instead passes unpaired surrogates through unchanged. Utf16Length and
 * CutToUtf16Units count and cut by UTF-16 units for limits defined that way.
 */
#include "platform/codepage.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The range picks 1 to 4 bytes; for example, U+00E9 is below 0x800 and becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    char32_t c = static_cast<char32_t>(w);
    // Surrogate halves and values past U+10FFFF cannot be encoded in UTF-8, so each becomes one
    // replacement character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    AppendUtf8(out, c);
  }
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      out += static_cast<wchar_t>(kReplacement);
      ++i;
      continue;
    }
    // j walks the continuation bytes and each adds six bits. For example, 0xE2 0x82 0xAC gives
    // ((0x2<<6|0x02)<<6)|0x2C = 0x20AC.
    std::size_t j = i + 1;
    bool valid = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= size || (bytes[j] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (bytes[j] & 0x3F);
    }
    // The minimum rejects overlong forms, such as 0xC0 0x80 for U+0000.
    if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += static_cast<wchar_t>(kReplacement);
      // A truncated or broken sequence skips only its lead byte, so the next byte is decoded
      // afresh. A complete sequence that is overlong, out of range or a surrogate is skipped
      // whole.
      i = valid ? j : i + 1;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i = j;
  }
  return out;
}

std::u16string WideToUtf16(const std::wstring& text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const char32_t c = static_cast<char32_t>(w);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // A code point above U+FFFF splits into a high and a low surrogate; U+1F600 gives 0xD83D
      // 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c > 0x10FFFF) {
      out += static_cast<char16_t>(kReplacement);
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::wstring Utf16ToWide(const std::u16string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Only a high surrogate followed by a low one is joined. Any other unit, an unpaired surrogate
    // included, is copied as its own value.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      out += static_cast<wchar_t>(unit);
    }
  }
  return out;
}

std::size_t Utf16Length(const std::wstring& text) {
  std::size_t units = 0;
  // Values above U+10FFFF count as one unit, matching the single replacement that WideToUtf16
  // writes for them.
  for (wchar_t w : text) units += static_cast<char32_t>(w) >= 0x10000 && static_cast<char32_t>(w) <= 0x10FFFF ? 2 : 1;
  return units;
}

std::wstring CutToUtf16Units(const std::wstring& text, std::size_t units) {
  std::u16string utf16 = WideToUtf16(text);
  if (utf16.size() <= units) return text;
  utf16.resize(units);
  // A cut can leave a high surrogate whose low half was dropped, and that surrogate is removed.
  // Cutting U+1F600 to one unit therefore returns an empty string.
  if (!utf16.empty() && utf16.back() >= 0xD800 && utf16.back() <= 0xDBFF) utf16.pop_back();
  return Utf16ToWide(utf16);
}

}  // namespace platform
