#pragma once
// The values a template can name, found without regard to ASCII case: "?SN?", "?sn?".
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/templates/variant.h"

// A map from name to value, built afresh for every expansion: the names share one buffer, a
// value may stand under several names, and a later value under a name hides the earlier one,
// so that building a job's whole set of variables costs a few allocations rather than several
// for each name.
class TemplateVariables {
 public:
  // Replaces any value already under the name.
  void Insert(std::wstring_view name, Variant value) { Insert({name}, std::move(value)); }
  // The one value under each of the names, as if inserted under each in turn.
  void Insert(std::initializer_list<std::wstring_view> names, Variant value);
  // The value under the name, or null.
  const Variant* Find(std::wstring_view name) const;

 private:
  struct Name {
    std::size_t start;
    std::size_t length;
    std::size_t value;
  };

  std::wstring characters_;  // every name lower-cased, one after the other
  std::vector<Name> names_;
  std::vector<Variant> values_;
};
