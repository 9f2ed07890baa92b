// The array functions.
#include <deque>
#include <string_view>

#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/run_clock.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

const ArrayRep& ArrayIn(const Variant& value) {
  if (!value.IsArray()) Raise(err::kTypeMismatch);
  return *value.AsArray();
}

// An array of the strings; each is counted against the run's memory as it is made.
Variant TextArray(const std::vector<std::wstring_view>& items) {
  auto* array = new ArrayRep({static_cast<std::int32_t>(items.size()) - 1});
  Variant result = Variant::Array(array);
  for (std::size_t i = 0; i < items.size(); ++i) array->Items()[i] = Variant::String(std::wstring(items[i]));
  return result;
}

Variant MakeArray(Context&, Arguments a) {
  auto* array = new ArrayRep({static_cast<std::int32_t>(a.size()) - 1});
  Variant result = Variant::Array(array);
  for (std::size_t i = 0; i < a.size(); ++i) array->Items()[i] = a[i];
  return result;
}

std::size_t Dimension(const ArrayRep& array, Arguments a) {
  const std::int32_t dimension = Given(a, 1) ? ToLong(a[1]) : 1;
  if (dimension < 1 || static_cast<std::size_t>(dimension) > array.Dimensions()) Raise(err::kSubscriptOutOfRange);
  return static_cast<std::size_t>(dimension - 1);
}

Variant UBound(Context&, Arguments a) {
  const ArrayRep& array = ArrayIn(a[0]);
  return Variant::Long(array.UpperBound(Dimension(array, a)));
}

Variant LBound(Context&, Arguments a) {
  Dimension(ArrayIn(a[0]), a);
  return Variant::Long(0);
}

// Calls visit with each part of the text between delimiters, the last one holding the rest
// when the limit is reached.
template <class Visit>
void ForEachPart(const std::wstring& text, const std::wstring& delimiter, std::int32_t limit, bool asText,
                 Visit visit) {
  std::size_t from = 0;
  for (std::int32_t made = 1; limit == -1 || made < limit; ++made) {
    const std::size_t found = FindString(text, delimiter, from, asText);
    if (found == std::wstring::npos) break;
    visit(std::wstring_view(text).substr(from, found - from));
    from = found + delimiter.size();
  }
  visit(std::wstring_view(text).substr(from));
}

Variant Split(Context&, Arguments a) {
  if (a[0].IsNull() || (Given(a, 1) && a[1].IsNull())) Raise(err::kInvalidCall);
  const std::wstring text = ToString(a[0]);
  const std::wstring delimiter = Given(a, 1) ? ToString(a[1]) : L" ";
  const std::int32_t limit = Given(a, 2) ? ToLong(a[2]) : -1;
  if (limit < -1) Raise(err::kInvalidCall);
  // Split compares binary or as text only.
  const bool asText = ComparesAsText(a, 3, 1);
  if (text.empty() || limit == 0) return TextArray({});
  if (delimiter.empty()) return TextArray({text});
  // The parts are counted first, so that the array is made once at its size and only it and
  // its strings (which the run's memory counts) hold them.
  std::size_t count = 0;
  ForEachPart(text, delimiter, limit, asText, [&count](std::wstring_view) { ++count; });
  if (count > static_cast<std::size_t>(INT32_MAX)) Raise(err::kOutOfMemory);
  auto* array = new ArrayRep({static_cast<std::int32_t>(count) - 1});
  Variant result = Variant::Array(array);
  std::size_t next = 0;
  ForEachPart(text, delimiter, limit, asText,
              [array, &next](std::wstring_view part) { array->Items()[next++] = Variant::String(std::wstring(part)); });
  return result;
}

Variant Join(Context&, Arguments a) {
  const ArrayRep& array = ArrayIn(a[0]);
  if (array.Dimensions() > 1) Raise(err::kTypeMismatch);
  const std::wstring delimiter = Given(a, 1) ? ToString(a[1]) : L" ";
  const auto textOf = [](const Variant& item) { return item.IsNull() ? std::wstring() : ToString(item); };
  // Measured first, so that the result is made once at its length.
  std::size_t length = 0;
  bool first = true;
  for (const Variant& item : array.Items()) {
    SpendWork(1);
    if (!first) length += delimiter.size();
    length += item.IsString() ? item.AsString().size() : textOf(item).size();
    CheckStringLength(length);
    first = false;
  }
  std::wstring result;
  result.reserve(length);
  first = true;
  for (const Variant& item : array.Items()) {
    SpendWork(1);
    if (!first) result += delimiter;
    if (item.IsString()) {
      result += item.AsString();
    } else {
      result += textOf(item);
    }
    first = false;
  }
  return Variant::String(std::move(result));
}

Variant Filter(Context&, Arguments a) {
  const ArrayRep& array = ArrayIn(a[0]);
  if (array.Dimensions() != 1) Raise(err::kTypeMismatch);
  if (a[1].IsNull()) Raise(err::kInvalidUseOfNull);
  const std::wstring value = ToString(a[1]);
  const bool include = !Given(a, 2) || ToBoolean(a[2]);
  const bool asText = ComparesAsText(a, 3, 2);
  // The kept items are the array's own strings (or texts of its numbers), made once in the
  // result.
  std::deque<std::wstring> texts;
  std::vector<std::wstring_view> kept;
  for (const Variant& item : array.Items()) {
    const std::wstring& text = item.IsString() ? item.AsString() : texts.emplace_back(ToString(item));
    const bool contains = FindString(text, value, 0, asText) != std::wstring::npos;
    if (contains == include) kept.push_back(text);
  }
  return TextArray(kept);
}

constexpr Builtin kBuiltins[] = {
    {L"Array", &MakeArray, 0, 127}, {L"UBound", &UBound, 1, 2}, {L"LBound", &LBound, 1, 2},
    {L"Split", &Split, 1, 4},       {L"Join", &Join, 1, 2},     {L"Filter", &Filter, 2, 4},
};

}  // namespace

std::span<const Builtin> ArrayBuiltins() { return kBuiltins; }

}  // namespace vbscript
