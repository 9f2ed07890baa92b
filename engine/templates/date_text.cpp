#include "engine/templates/date_text.h"

#include <locale.h>
#include <wchar.h>

#include <ctime>
#include <stdexcept>

#include "base/exception.h"
#include "platform/codepage.h"
#include "platform/variant_time.h"

namespace {

// The range of the 64-bit local-time conversion the templates were written against.
constexpr std::time_t kLastConvertibleTime = 32535215999;  // 3000-12-31 23:59:59 UTC
constexpr std::size_t kFormatBuffer = 128;

// Month and day names stay English when the toolkit changes the process locale.
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

std::time_t LocalCalendarTime(const platform::SYSTEMTIME& fields) {
  if (fields.wYear < 1900) return 0;
  std::tm parts{};
  parts.tm_year = fields.wYear - 1900;
  parts.tm_mon = fields.wMonth - 1;
  parts.tm_mday = fields.wDay;
  parts.tm_hour = fields.wHour;
  parts.tm_min = fields.wMinute;
  parts.tm_sec = fields.wSecond;
  parts.tm_isdst = -1;
  const std::time_t time = std::mktime(&parts);
  if (time < 0 || time > kLastConvertibleTime) throw std::out_of_range("The date lies outside the local time range");
  return time;
}

}  // namespace

platform::SYSTEMTIME OleDateFields(double date, unsigned line, const wchar_t* source) {
  platform::SYSTEMTIME fields{};
  // The conversion sets a last error of its own (ERROR_INVALID_PARAMETER), never a stale one.
  if (!platform::VariantTimeToSystemTime(date, &fields)) throw Win32Exception(line, source);
  return fields;
}

std::wstring FormatOleDate(double date, const std::wstring& format, unsigned line, const wchar_t* source) {
  const std::time_t time = LocalCalendarTime(OleDateFields(date, line, source));
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) throw std::out_of_range("The date lies outside the local time range");
  wchar_t buffer[kFormatBuffer];
  const std::size_t length = wcsftime_l(buffer, kFormatBuffer, format.c_str(), &local, ClassicLocale());
  std::wstring text(buffer, length);
  return platform::Utf16Length(text) < kFormatBuffer ? text : std::wstring();
}
