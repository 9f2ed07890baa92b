#pragma once
// ASCII-only case mapping. It is the same in every process whatever locale the toolkit sets,
// so names that two programs compare without regard to case (registry keys and values, pipe
// names) fold alike everywhere.
#include <string>

namespace platform {

constexpr wchar_t AsciiToLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
}
constexpr wchar_t AsciiToUpper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
}

inline std::wstring AsciiLower(std::wstring text) {
  for (auto& c : text) c = AsciiToLower(c);
  return text;
}

inline std::wstring AsciiUpper(std::wstring text) {
  for (auto& c : text) c = AsciiToUpper(c);
  return text;
}

}  // namespace platform
