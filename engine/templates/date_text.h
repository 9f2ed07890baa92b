#pragma once
// OLE dates as text: the date's fields taken as local time and formatted with strftime's
// conversion specifications, whatever locale the process has set.
#include <string>

#include "platform/clock.h"

// The calendar fields of the date; a date outside the years 100 to 9999 throws
// Win32Exception ERROR_INVALID_PARAMETER with the given line and source.
platform::SYSTEMTIME OleDateFields(double date, unsigned line, const wchar_t* source);

// Fields that do not convert (a date outside the years 100 to 9999) throw Win32Exception
// ERROR_INVALID_PARAMETER with the given line and source. Fields that local time cannot hold
// (before 1970 or after 3000 in universal time, years before 1900 excepted: they stand for
// 1970-01-01 00:00:00 UTC) throw std::out_of_range, which is no Exception. A result longer
// than 127 characters is empty.
std::wstring FormatOleDate(double date, const std::wstring& format, unsigned line, const wchar_t* source);
