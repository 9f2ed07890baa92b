/*
 * Text helpers with no shared state: the code-page conversions ask the API for the needed size and
 * then convert in a second call, and the number routines collect or emit decimal digits by hand.
 */
#include "base/stringtools.h"

#include <iterator>
#include <limits>

#include "base/exception.h"
#include "platform/ascii_case.h"
#include "platform/files/multibyte.h"

namespace {
constexpr wchar_t kSource[] = L"stringtools.cpp";
}  // namespace

std::wstring ToWide(const std::string& text) {
  // With length -1 the size counts the terminating NUL, so an empty text gives 1 and only a
  // failure gives 0.
  const int size = platform::MultiByteToWideChar(platform::CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (size == 0) throw Exception(L"Couldn't get size in call to MultiByteToWideChar", 9, kSource);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(size));
  if (platform::MultiByteToWideChar(platform::CP_ACP, 0, text.c_str(), -1, buffer.data(), size) == 0)
    throw Win32Exception(16, kSource);
  return std::wstring(buffer.data());
}

std::string ToNarrow(const std::wstring& text, unsigned codePage) {
  const int size = platform::WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size == 0) throw Exception(L"Couldn't get size in call to WideCharToMultiByte", 30, kSource);
  std::vector<char> buffer(static_cast<std::size_t>(size));
  if (platform::WideCharToMultiByte(codePage, 0, text.c_str(), -1, buffer.data(), size, nullptr, nullptr) == 0)
    throw Win32Exception(37, kSource);
  return std::string(buffer.data());
}

std::wstring ToLower(const std::wstring& text) { return platform::AsciiLower(text); }

std::wstring ToUpper(const std::wstring& text) { return platform::AsciiUpper(text); }

void ReplaceFirst(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  const auto found = text.find(what);
  if (found != std::wstring::npos) text.replace(found, what.size(), with);
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  if (what.empty()) return;
  // The search restarts behind the inserted text: replacing "a" with "aa" in "aa" finds position
  // 0, then 2, and gives "aaaa" instead of looping forever.
  for (auto found = text.find(what); found != std::wstring::npos; found = text.find(what, found + with.size())) {
    text.replace(found, what.size(), with);
  }
}

std::wstring ReplaceAllCopy(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
  std::wstring copy = text;
  ReplaceAll(copy, what, with);
  return copy;
}

std::vector<std::wstring> SplitCommaList(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  // The text after the last comma is pushed once the loop ends, so "" gives one empty piece and
  // "a,,b" gives "a", "" and "b".
  for (auto comma = text.find(L','); comma != std::wstring::npos; comma = text.find(L',', start)) {
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::wstring Trim(const std::wstring& text) {
  const wchar_t* blanks = L"\t\n\r ";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) return std::wstring();
  // All-blank text returned above, so a last non-blank exists and lies at or after first.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::wstring BlankControlCharacters(std::wstring text) {
  for (wchar_t& c : text) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) c = L' ';
  }
  return text;
}

std::int32_t ToLong(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // Collected as a negative number, which reaches the range's lower end as well.
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Example: "2147483648" collects -2147483648, whose negation exceeds the maximum, so
    // 2147483647 is returned; "-2147483648" returns that value unchanged.
    value = value * 10 - (text[i] - L'0');
    if (value < lowest) value = lowest - 1;  // stays beyond the range whatever follows
  }
  // Any value clamped below the range, such as from "-9999999999", returns the minimum.
  if (negative) return value < lowest ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(value);
  return -value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                           : static_cast<std::int32_t>(-value);
}

std::wstring UnsignedToWide(std::uint32_t value) {
  // By hand: the library's wide conversion goes through swprintf, which costs more than the
  // job variables built from it.
  wchar_t digits[10];
  // Ten characters fit the largest value, 4294967295; digits are written backwards from the end,
  // leaving first at the leading one.
  wchar_t* first = std::end(digits);
  // A do-while, so 0 still yields the digit "0".
  do {
    *--first = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::wstring(first, std::end(digits));
}

std::string UnsignedToNarrow(std::uint32_t value) { return std::to_string(value); }

std::string ZeroPad(unsigned width, std::uint32_t value) {
  std::string text = UnsignedToNarrow(value);
  // A width at or below the text's length leaves it as it is: ZeroPad(4, 42) gives "0042",
  // ZeroPad(2, 123) gives "123".
  return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

std::wstring ZeroPadWide(unsigned width, std::uint32_t value) {
  std::wstring text = UnsignedToWide(value);
  return text.size() < width ? std::wstring(width - text.size(), L'0') + text : text;
}
