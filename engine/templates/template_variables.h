#pragma once
// The values a template can name, found without regard to ASCII case: "?SN?", "?sn?".
#include <map>
#include <string>

#include "engine/templates/variant.h"
#include "platform/ascii_case.h"

class TemplateVariables {
 public:
  // Replaces any value already under the name.
  void Insert(const std::wstring& name, Variant value) { values_[platform::AsciiLower(name)] = std::move(value); }
  // The value under the name, or null.
  const Variant* Find(const std::wstring& name) const {
    const auto found = values_.find(platform::AsciiLower(name));
    return found == values_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::wstring, Variant> values_;
};
