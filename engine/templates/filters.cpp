/*
 * Implements the template filters. CreateFilter maps an already lower-cased name to a fresh
 * instance, and the parser then sets its parameters. Apply checks the value's type before the
 * parameter count and returns a new Variant. The text-only filters refuse numbers and dates. Pad
 * and the two strip filters go through Variant::ToText, so a date that reaches a strip filter is
 * formatted first and can throw that formatting's errors.
 */
#include "engine/templates/filters.h"

#include <algorithm>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/templates/date_text.h"
#include "platform/codepage.h"

namespace {
constexpr wchar_t kSource[] = L"filters.cpp";

// The longest path a file system call takes; no template needs a wider pad.
constexpr std::int32_t kLongestPadWidth = 32767;

// Only kText passes; a number or a date throws, and the message names the filter.
void RequireText(const Variant& input, const wchar_t* filterName) {
  if (input.type != Variant::kText)
    throw Exception(std::wstring(L"Cannot apply ") + filterName + L" filter to non string type in template.");
}

void RequireParameters(const Filter& filter, std::size_t count, const wchar_t* message) {
  if (filter.GetParameters().size() != count) throw Exception(message);
}

// Removes every matching character with erase-remove, so "a/b\c" through IsSlash gives "abc".
std::wstring WithoutCharacters(std::wstring text, bool (*unwanted)(wchar_t)) {
  text.erase(std::remove_if(text.begin(), text.end(), unwanted), text.end());
  return text;
}

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsInvalidInPath(wchar_t c) {
  // Control characters below 0x20 are removed too, along with the nine reserved path characters
  // listed.
  return c < 0x20 || std::wstring_view(L"\\/?:<>|*\"").find(c) != std::wstring_view::npos;
}

}  // namespace

std::shared_ptr<Filter> CreateFilter(const std::wstring& name) {
  // Names are compared exactly, so the parser lower-cases them first; each call makes a new
  // filter, so parameters never carry over from one use to another.
  if (name == L"null") return std::make_shared<NullFilter>();
  if (name == L"lower") return std::make_shared<LowerFilter>();
  if (name == L"upper") return std::make_shared<UpperFilter>();
  if (name == L"trim") return std::make_shared<TrimFilter>();
  if (name == L"replace") return std::make_shared<ReplaceFilter>();
  if (name == L"truncate") return std::make_shared<TruncateFilter>();
  if (name == L"pad") return std::make_shared<PadFilter>();
  if (name == L"stripslashes") return std::make_shared<StripSlashesFilter>();
  if (name == L"stripinvalidpathcharacters") return std::make_shared<StripInvalidPathCharactersFilter>();
  if (name == L"dateformat") return std::make_shared<DateFormatFilter>();
  return nullptr;
}

Variant NullFilter::Apply(const Variant& input) const { return input; }

Variant LowerFilter::Apply(const Variant& input) const {
  RequireText(input, L"lower");
  return Variant(ToLower(input.text));
}

Variant UpperFilter::Apply(const Variant& input) const {
  RequireText(input, L"upper");
  return Variant(ToUpper(input.text));
}

Variant TrimFilter::Apply(const Variant& input) const {
  RequireText(input, L"trim");
  return Variant(Trim(input.text));
}

Variant ReplaceFilter::Apply(const Variant& input) const {
  RequireText(input, L"replace");
  RequireParameters(*this, 2, L"The replace filter requires two parameters in template.");
  return Variant(ReplaceAllCopy(input.text, GetParameters()[0], GetParameters()[1]));
}

Variant TruncateFilter::Apply(const Variant& input) const {
  RequireText(input, L"truncate");
  RequireParameters(*this, 1, L"The truncate filter requires one parameter in template.");
  const std::int32_t count = ToLong(GetParameters()[0]);
  if (count < 0) return Variant(input.text);
  // Counts UTF-16 units, so "abc" with a count of 2 gives "ab".
  return Variant(platform::CutToUtf16Units(input.text, static_cast<std::size_t>(count)));
}

Variant PadFilter::Apply(const Variant& input) const {
  if (input.type == Variant::kDate)
    throw Exception(L"Can only apply pad filter to string and number types in template.");
  RequireParameters(*this, 1, L"The pad filter requires one parameter in template.");
  const std::int32_t width = ToLong(GetParameters()[0]);
  // The limit is checked before any text is built, so a huge width throws without allocating.
  if (width > kLongestPadWidth)
    throw Exception(L"The pad filter takes a width of at most " + UnsignedToWide(kLongestPadWidth) + L" in template.");
  std::wstring text = input.ToText();
  const std::size_t length = platform::Utf16Length(text);
  // A width of zero or less, or text that is already long enough, is left unchanged; the number 7
  // with width 3 gives "007".
  if (width > 0 && length < static_cast<std::size_t>(width)) text.insert(0, width - length, L'0');
  return Variant(std::move(text));
}

Variant StripSlashesFilter::Apply(const Variant& input) const {
  return Variant(WithoutCharacters(input.ToText(), IsSlash));
}

Variant StripInvalidPathCharactersFilter::Apply(const Variant& input) const {
  return Variant(WithoutCharacters(input.ToText(), IsInvalidInPath));
}

Variant DateFormatFilter::Apply(const Variant& input) const {
  // Only a date passes; its one parameter goes to FormatOleDate as strftime conversion
  // specifications, applied in the C locale.
  if (input.type != Variant::kDate) throw Exception(L"Variable passed to dateformat filter must be DATETIME type");
  RequireParameters(*this, 1, L"The dateformat filter requires one parameter in template.");
  return Variant(FormatOleDate(input.date, GetParameters()[0], 150, kSource));
}
