#pragma once
// The value of a template variable or of a filter's result.
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "base/stringtools.h"
#include "engine/templates/date_text.h"

struct Variant {
  enum Type : std::int32_t { kText = 0, kDate = 1, kNumber = 2 };

  // Where a date that does not convert is reported.
  static constexpr unsigned kDateLine = 71;
  static constexpr const wchar_t* kDateSource = L"variant.h";

  Variant() = default;
  explicit Variant(std::wstring value) : text(std::move(value)) {}
  static Variant FromDate(double value) {
    Variant date;
    date.type = kDate;
    date.date = value;
    return date;
  }

  // The calendar fields of a date, failing as ToText does for a date that does not convert.
  static platform::SYSTEMTIME DateFields(double value) { return OleDateFields(value, kDateLine, kDateSource); }

  // A date as "2024-03-05 14-07-09"; a number as unsigned decimal (-1 gives "4294967295").
  std::wstring ToText() const {
    switch (type) {
      case kText:
        return text;
      case kDate:
        return FormatOleDate(date, L"%Y-%m-%d %H-%M-%S", kDateLine, kDateSource);
      case kNumber:
        return UnsignedToWide(static_cast<std::uint32_t>(number));
      default:
        throw Exception(L"Unrecognised type");
    }
  }

  std::int32_t type = kText;
  std::wstring text;
  std::int32_t number = 0;
  double date = 0.0;  // an OLE date
};
