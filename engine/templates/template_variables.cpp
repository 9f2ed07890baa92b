/*
 * Stores every name lower-cased, end to end, in characters_; each Name points at its slice and at
 * an index into values_. Find scans backwards, so the latest insert wins.
 */
#include "engine/templates/template_variables.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace {

// Room for a job's variables without growing.
constexpr std::size_t kUsualNames = 64;
// There is room for fewer values than names because most values stand under two names.
constexpr std::size_t kUsualValues = 40;
constexpr std::size_t kUsualNameCharacters = 512;

}  // namespace

void TemplateVariables::Insert(std::initializer_list<std::wstring_view> names, Variant value) {
  // Reserving only on the first insert keeps later inserts from reallocating for a usual job.
  if (values_.empty()) {
    names_.reserve(kUsualNames);
    values_.reserve(kUsualValues);
    characters_.reserve(kUsualNameCharacters);
  }
  for (const std::wstring_view name : names) {
    const std::size_t start = characters_.size();
    characters_.resize(start + name.size());
    std::transform(name.begin(), name.end(), characters_.begin() + static_cast<std::ptrdiff_t>(start),
                   platform::AsciiToLower);
    names_.push_back(Name{start, name.size(), values_.size()});
  }
  values_.push_back(std::move(value));
}

const Variant* TemplateVariables::Find(std::wstring_view name) const {
  const std::wstring_view characters(characters_);
  // From the last name back: the latest value under a name is its value.
  for (auto entry = names_.rbegin(); entry != names_.rend(); ++entry) {
    if (entry->length != name.size()) continue;
    const std::wstring_view stored = characters.substr(entry->start, entry->length);
    // Stored names are already lower-case, so only the query's characters are lowered; "SN"
    // matches "sn".
    if (std::equal(stored.begin(), stored.end(), name.begin(),
                   [](wchar_t a, wchar_t b) { return a == platform::AsciiToLower(b); }))
      return &values_[entry->value];
  }
  return nullptr;
}
