// The text functions.
#include <algorithm>

#include "engine/vbscript/ansi.h"
#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// Used for lengths and counts: a negative value raises the invalid-call error.
std::int32_t NonNegative(const Variant& value) {
  const std::int32_t number = ToLong(value);
  if (number < 0) Raise(err::kInvalidCall);
  return number;
}

// The compare modes these functions take: binary, text and the database's.
constexpr std::int32_t kHighestCompareMode = 2;

// Reads an optional compare-mode argument at index, with kHighestCompareMode as the largest mode
// accepted.
bool AsText(Arguments arguments, std::size_t index) { return ComparesAsText(arguments, index, kHighestCompareMode); }

// The text of a string value without a copy, or of any other value converted.
class TextOf {
 public:
  // A string value is pointed at in place, so a TextOf must not outlive the Variant it was built
  // from. Any other value is converted into converted_.
  explicit TextOf(const Variant& value) {
    if (value.IsString()) {
      text_ = &value.AsString();
    } else {
      converted_ = ToString(value);
      text_ = &converted_;
    }
  }
  const std::wstring& operator*() const { return *text_; }
  const std::wstring* operator->() const { return text_; }

 private:
  std::wstring converted_;
  // This points either into the source Variant or at converted_.
  const std::wstring* text_;
};

Variant Len(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  // A string's length is read directly without converting it.
  if (a[0].IsString()) return Variant::Long(static_cast<std::int32_t>(a[0].AsString().size()));
  return Variant::Long(static_cast<std::int32_t>(ToString(a[0]).size()));
}

Variant Left(Context&, Arguments a) {
  // The length is checked before the Null test, so Left(Null, -1) raises rather than returning
  // Null.
  const std::int32_t length = NonNegative(a[1]);
  if (a[0].IsNull()) return Variant::Null();
  const TextOf text(a[0]);
  // substr clamps a length past the end to the whole text.
  return Variant::String(text->substr(0, static_cast<std::size_t>(length)));
}

Variant Right(Context&, Arguments a) {
  const std::int32_t length = NonNegative(a[1]);
  if (a[0].IsNull()) return Variant::Null();
  const TextOf text(a[0]);
  const std::size_t keep = std::min(text->size(), static_cast<std::size_t>(length));
  // For "abcdef" and 2, keep is 2 and the result starts at index 4: "ef".
  return Variant::String(text->substr(text->size() - keep));
}

Variant Mid(Context&, Arguments a) {
  // A Null length is refused before the start is looked at.
  if (Given(a, 2) && a[2].IsNull()) Raise(err::kInvalidUseOfNull);
  // The start is checked before the Null test on the string.
  const std::int32_t start = ToLong(a[1]);
  if (start < 1) Raise(err::kInvalidCall);
  // A length of -1 here means "to the end".
  const std::int32_t length = Given(a, 2) ? NonNegative(a[2]) : -1;
  if (a[0].IsNull()) return Variant::Null();
  const TextOf text(a[0]);
  const auto from = static_cast<std::size_t>(start - 1);
  // A start beyond the last character gives empty text instead of an error.
  if (from >= text->size()) return Variant::String(L"");
  return Variant::String(text->substr(from, length < 0 ? std::wstring::npos : static_cast<std::size_t>(length)));
}

Variant Position(std::size_t found) {
  return Variant::Long(found == std::wstring::npos ? 0 : static_cast<std::int32_t>(found + 1));
}

Variant InStr(Context&, Arguments a) {
  // InStr(string1, string2) or InStr(start, string1, string2[, compare]).
  std::int32_t start = 1;
  std::size_t first = 0;
  // With three or more arguments the first is the start, and the strings move to a[1] and a[2].
  // With two, a[0] and a[1] are the strings.
  if (a.size() >= 3) {
    if (a[0].IsNull()) Raise(err::kInvalidUseOfNull);
    start = ToLong(a[0]);
    if (start < 1) Raise(err::kInvalidCall);
    first = 1;
  }
  // A compare mode is read only when all four arguments are present.
  const bool asText = a.size() == 4 && AsText(a, 3);
  if (a[first].IsNull() || a[first + 1].IsNull()) return Variant::Null();
  const TextOf haystack(a[first]);
  const TextOf needle(a[first + 1]);
  const auto from = static_cast<std::size_t>(start - 1);
  // A start past the end finds nothing, not even empty text.
  if (from >= haystack->size()) return Variant::Long(0);
  // Empty text with an in-range start is found at that start: InStr(3, "abc", "") gives 3, while a
  // start of 4 gives 0.
  if (needle->empty()) return Variant::Long(start);
  return Position(FindString(*haystack, *needle, from, asText));
}

Variant InStrRev(Context&, Arguments a) {
  // A start of -1 means searching from the end. Any other value below 1 raises.
  const std::int32_t start = Given(a, 2) ? ToLong(a[2]) : -1;
  if (start == 0 || start < -1) Raise(err::kInvalidCall);
  const bool asText = AsText(a, 3);
  // Unlike InStr, InStrRev takes no Null.
  if (a[0].IsNull() || a[1].IsNull()) Raise(err::kInvalidUseOfNull);
  const TextOf haystack(a[0]);
  const TextOf needle(a[1]);
  if (haystack->empty()) return Variant::Long(0);
  // An empty needle is found at the start, or at the last character when searching from the end.
  if (needle->empty()) return Variant::Long(start == -1 ? static_cast<std::int32_t>(haystack->size()) : start);
  if (start != -1 && static_cast<std::size_t>(start) > haystack->size()) return Variant::Long(0);
  // The match must end at or before start.
  const std::size_t end = start == -1 ? haystack->size() : static_cast<std::size_t>(start);
  if (needle->size() > end) return Variant::Long(0);
  return Position(FindStringReverse(*haystack, *needle, end - needle->size(), asText));
}

Variant LCase(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  return Variant::String(ToLower(*TextOf(a[0])));
}

Variant UCase(Context&, Arguments a) {
  if (a[0].IsNull()) return Variant::Null();
  return Variant::String(ToUpper(*TextOf(a[0])));
}

// Only the space character is removed; tabs and other white space stay.
Variant Trimmed(const Variant& value, bool left, bool right) {
  if (value.IsNull()) return Variant::Null();
  const TextOf text(value);
  std::size_t begin = 0;
  std::size_t end = text->size();
  if (left) {
    while (begin < end && (*text)[begin] == L' ') ++begin;
  }
  if (right) {
    while (end > begin && (*text)[end - 1] == L' ') --end;
  }
  return Variant::String(text->substr(begin, end - begin));
}

Variant Trim(Context&, Arguments a) { return Trimmed(a[0], true, true); }
Variant LTrim(Context&, Arguments a) { return Trimmed(a[0], true, false); }
Variant RTrim(Context&, Arguments a) { return Trimmed(a[0], false, true); }

Variant Replace(Context&, Arguments a) {
  // Unlike most text functions here, Replace raises on a Null expression instead of returning
  // Null.
  if (a[0].IsNull()) Raise(err::kInvalidUseOfNull);
  const std::int32_t start = Given(a, 3) ? ToLong(a[3]) : 1;
  if (start < 1) Raise(err::kInvalidCall);
  const std::int32_t count = Given(a, 4) ? ToLong(a[4]) : -1;
  // A count of -1 replaces every match; anything lower raises.
  if (count < -1) Raise(err::kInvalidCall);
  const bool asText = AsText(a, 5);
  const TextOf expression(a[0]);
  const TextOf find(a[1]);
  const TextOf replacement(a[2]);
  // The result begins at start: what lies before it is dropped.
  const auto from = static_cast<std::size_t>(start - 1);
  // A start past the end gives empty text, since everything before the start is dropped.
  if (from >= expression->size()) return Variant::String(L"");
  std::wstring result;
  std::size_t at = from;
  std::int32_t done = 0;
  // Empty search text makes no replacements, so the result is the expression from the start
  // onward.
  if (!find->empty()) {
    while (count == -1 || done < count) {
      const std::size_t found = FindString(*expression, *find, at, asText);
      if (found == std::wstring::npos) break;
      // The length limit is checked before each append, so an oversized result raises before it is
      // built.
      CheckStringLength(result.size() + (found - at) + replacement->size());
      result.append(*expression, at, found - at).append(*replacement);
      // The search resumes after the matched text. Replace("aaa", "a", "aa") therefore gives
      // "aaaaaa" rather than looping on inserted text.
      at = found + find->size();
      ++done;
    }
  }
  CheckStringLength(result.size() + expression->size() - at);
  result.append(*expression, at, std::wstring::npos);
  return Variant::String(std::move(result));
}

Variant Space(Context&, Arguments a) {
  const std::int32_t count = NonNegative(a[0]);
  // The requested length is checked before the string is allocated.
  CheckStringLength(static_cast<std::size_t>(count));
  return Variant::String(std::wstring(static_cast<std::size_t>(count), L' '));
}

Variant String(Context&, Arguments a) {
  const std::int32_t count = NonNegative(a[0]);
  if (a[1].IsNull()) return Variant::Null();
  wchar_t c;
  if (a[1].IsString()) {
    // A string argument supplies its first character, so empty text raises.
    if (a[1].AsString().empty()) Raise(err::kInvalidCall);
    c = a[1].AsString()[0];
  } else {
    // A number supplies only its low byte, mapped through the ANSI table: 321 uses byte 65.
    c = FromAnsi(static_cast<std::uint8_t>(ToLong(a[1]) & 0xFF));
  }
  CheckStringLength(static_cast<std::size_t>(count));
  return Variant::String(std::wstring(static_cast<std::size_t>(count), c));
}

Variant StrReverse(Context&, Arguments a) {
  // StrReverse has no Null check of its own; the argument goes straight to ToString.
  std::wstring text = ToString(a[0]);
  std::reverse(text.begin(), text.end());
  return Variant::String(std::move(text));
}

Variant StrComp(Context&, Arguments a) {
  const bool asText = AsText(a, 2);
  if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
  // The three-way comparison is narrowed to a 16-bit Integer.
  return Variant::Integer(static_cast<std::int16_t>(CompareStrings(*TextOf(a[0]), *TextOf(a[1]), asText)));
}

Variant Asc(Context&, Arguments a) {
  const TextOf text(a[0]);
  if (text->empty()) Raise(err::kInvalidCall);
  // The first character is mapped back to its ANSI code through ToAnsi.
  return Variant::Integer(ToAnsi((*text)[0]));
}

Variant AscW(Context&, Arguments a) {
  const TextOf text(a[0]);
  if (text->empty()) Raise(err::kInvalidCall);
  // As a 16-bit code unit, so characters above 32767 are negative.
  return Variant::Integer(static_cast<std::int16_t>(static_cast<std::uint16_t>((*text)[0])));
}

Variant Chr(Context&, Arguments a) {
  const std::int32_t code = ToLong(a[0]);
  // Only codes 0-255 are accepted, and each goes through the ANSI table.
  if (code < 0 || code > 255) Raise(err::kInvalidCall);
  return Variant::String(std::wstring(1, FromAnsi(static_cast<std::uint8_t>(code))));
}

Variant ChrW(Context&, Arguments a) {
  std::int32_t code = ToLong(a[0]);
  // Codes from -32768 to 65535 are accepted. A negative code wraps to its unsigned 16-bit value,
  // so -1 gives character 65535.
  if (code < -32768 || code > 65535) Raise(err::kInvalidCall);
  if (code < 0) code += 65536;
  return Variant::String(std::wstring(1, static_cast<wchar_t>(code)));
}

// Each entry is the script name, the function, and the fewest and most arguments the call accepts.
constexpr Builtin kBuiltins[] = {
    {L"Len", &Len, 1, 1},         {L"Left", &Left, 2, 2},     {L"Right", &Right, 2, 2},
    {L"Mid", &Mid, 2, 3},         {L"InStr", &InStr, 2, 4},   {L"InStrRev", &InStrRev, 2, 4},
    {L"LCase", &LCase, 1, 1},     {L"UCase", &UCase, 1, 1},   {L"Trim", &Trim, 1, 1},
    {L"LTrim", &LTrim, 1, 1},     {L"RTrim", &RTrim, 1, 1},   {L"Replace", &Replace, 3, 6},
    {L"Space", &Space, 1, 1},     {L"String", &String, 2, 2}, {L"StrReverse", &StrReverse, 1, 1},
    {L"StrComp", &StrComp, 2, 3}, {L"Asc", &Asc, 1, 1},       {L"AscW", &AscW, 1, 1},
    {L"Chr", &Chr, 1, 1},         {L"ChrW", &ChrW, 1, 1},
};

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole program.
std::span<const Builtin> StringBuiltins() { return kBuiltins; }

}  // namespace vbscript
