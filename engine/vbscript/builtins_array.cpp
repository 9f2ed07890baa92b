// The array functions.
#include "engine/vbscript/builtins.h"
#include "engine/vbscript/coercion.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

const ArrayRep& ArrayIn(const Variant& value) {
  if (!value.IsArray()) Raise(err::kTypeMismatch);
  return *value.AsArray();
}

Variant TextArray(std::vector<std::wstring> items) {
  auto* array = new ArrayRep({static_cast<std::int32_t>(items.size()) - 1});
  Variant result = Variant::Array(array);
  for (std::size_t i = 0; i < items.size(); ++i) array->Items()[i] = Variant::String(std::move(items[i]));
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

Variant Split(Context&, Arguments a) {
  if (a[0].IsNull() || (Given(a, 1) && a[1].IsNull())) Raise(err::kInvalidCall);
  const std::wstring text = ToString(a[0]);
  const std::wstring delimiter = Given(a, 1) ? ToString(a[1]) : L" ";
  const std::int32_t limit = Given(a, 2) ? ToLong(a[2]) : -1;
  if (limit < -1) Raise(err::kInvalidCall);
  // Split compares binary or as text only.
  const bool asText = ComparesAsText(a, 3, 1);
  std::vector<std::wstring> parts;
  if (text.empty() || limit == 0) return TextArray(std::move(parts));
  if (delimiter.empty()) return TextArray({text});
  std::size_t from = 0;
  for (;;) {
    if (limit != -1 && static_cast<std::int32_t>(parts.size()) == limit - 1) break;
    const std::size_t found = FindString(text, delimiter, from, asText);
    if (found == std::wstring::npos) break;
    parts.push_back(text.substr(from, found - from));
    from = found + delimiter.size();
  }
  parts.push_back(text.substr(from));
  return TextArray(std::move(parts));
}

Variant Join(Context&, Arguments a) {
  const ArrayRep& array = ArrayIn(a[0]);
  if (array.Dimensions() > 1) Raise(err::kTypeMismatch);
  const std::wstring delimiter = Given(a, 1) ? ToString(a[1]) : L" ";
  std::wstring result;
  bool first = true;
  for (const Variant& item : array.Items()) {
    const std::wstring text = item.IsNull() ? std::wstring() : ToString(item);
    CheckStringLength(result.size() + delimiter.size() + text.size());
    if (!first) result += delimiter;
    result += text;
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
  std::vector<std::wstring> kept;
  for (const Variant& item : array.Items()) {
    std::wstring text = ToString(item);
    const bool contains = FindString(text, value, 0, asText) != std::wstring::npos;
    if (contains == include) kept.push_back(std::move(text));
  }
  return TextArray(std::move(kept));
}

constexpr Builtin kBuiltins[] = {
    {L"Array", &MakeArray, 0, 127}, {L"UBound", &UBound, 1, 2}, {L"LBound", &LBound, 1, 2},
    {L"Split", &Split, 1, 4},       {L"Join", &Join, 1, 2},     {L"Filter", &Filter, 2, 4},
};

}  // namespace

std::span<const Builtin> ArrayBuiltins() { return kBuiltins; }

}  // namespace vbscript
