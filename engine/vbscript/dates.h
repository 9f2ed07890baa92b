#pragma once
// Dates of the language: a count of days since 30 December 1899 with the time of day as the
// fraction (before that day the fraction still counts forward from midnight). Written and read
// in the US English forms.
#include <optional>
#include <string>
#include <string_view>

namespace vbscript {

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Day and month out of range roll over into the next month or year, as DateSerial does.
double DateFromParts(int year, int month, int day);
// Seconds and minutes roll over; a negative or long time gives whole days too.
double TimeFromParts(int hour, int minute, int second);
// Joins a day count and a time of day the way the representation needs.
double CombineDateAndTime(double date, double time);
// The parts, rounded to the nearest second.
DateParts SplitDate(double date);
// 1 for Sunday to 7 for Saturday.
int WeekdayOf(double date);
// Whether a value lies in the years 100 to 9999.
bool IsValidDate(double date);

// 0 general, 1 long date, 2 short date, 3 long time, 4 short time (FormatDateTime's forms);
// the general form leaves out a zero time and a zero date.
std::wstring FormatDate(double date, int namedFormat);
// Month and weekday names, 1-based, whole or cut to three letters.
std::wstring MonthName(int month, bool abbreviate);
std::wstring WeekdayName(int weekday, bool abbreviate);

// A date, a time or both as a user writes them ("1/15/2024", "2024-01-15 10:30",
// "January 15, 2024 3:04 PM"); two-digit years are 1930 to 2029; a date without its year takes
// the given one. Empty when the text is no date.
std::optional<double> ParseDate(std::wstring_view text, int currentYear);

// The local date and time now.
double Now();

}  // namespace vbscript
