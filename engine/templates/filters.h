#pragma once
// The filters a template passes a variable's value through: "?DN|trim |replace ' ' '_'?".
#include <memory>
#include <string>
#include <vector>

#include "base/noncopyable.h"
#include "engine/templates/variant.h"

class Filter : public Noncopyable {
 public:
  virtual ~Filter() = default;
  // Throws Exception when the value's type or the parameter count does not suit the filter
  // (the type is checked first).
  virtual Variant Apply(const Variant& input) const = 0;

  void SetParameters(std::vector<std::wstring> parameters) { parameters_ = std::move(parameters); }
  const std::vector<std::wstring>& GetParameters() const { return parameters_; }

 private:
  std::vector<std::wstring> parameters_;
};

// The filter of that lower-case name ("null", "lower", "upper", "trim", "replace", "truncate",
// "pad", "stripslashes", "stripinvalidpathcharacters", "dateformat"), without parameters;
// null for any other name.
std::shared_ptr<Filter> CreateFilter(const std::wstring& name);

class NullFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class LowerFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class UpperFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class TrimFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

// Every occurrence of the first parameter, left to right, by the second; an empty search
// text changes nothing.
class ReplaceFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

// The first count UTF-16 units, never half a character; a negative count keeps all.
class TruncateFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

// Zeros in front up to the width in UTF-16 units. A width beyond the longest path
// (32767) is refused rather than filling memory.
class PadFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class StripSlashesFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class StripInvalidPathCharactersFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};

class DateFormatFilter : public Filter {
 public:
  Variant Apply(const Variant& input) const override;
};
