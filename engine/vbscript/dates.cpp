/*
 * Converts between the language's day-count dates and calendar parts, and writes and reads them as
 * US English text. DaysFromCivil and CivilFromDays map calendar dates to days from 1970-01-01 and
 * back, and kEpoch shifts those counts to the representation's day 0. DateFromParts, SplitDate and
 * WeekdayOf build on that pair. ParseDate splits text into DateTokens with Tokenise, pulls the
 * time out of the tokens, reads the remaining numbers and month name as a date, checks it with
 * ValidDay, and joins date and time with CombineDateAndTime. Now reads the local clock through the
 * same path.
 */
#include "engine/vbscript/dates.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/vbscript/text.h"

namespace vbscript {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so the leap day falls at the end of the year and January and February
  // belong to the year before. As a check, DaysFromCivil(1970, 1, 1) gives 0.
  y -= m <= 2;
  // Splits the years into 400-year eras of 146097 days. The subtraction makes the division floor
  // for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month counted from March; for January (index 10), (153*10+2)/5 is 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February move back into the next calendar year.
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// 1899-12-30, day 0 of the representation.
const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

constexpr const wchar_t* kMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};
constexpr const wchar_t* kWeekdays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                        L"Thursday", L"Friday", L"Saturday"};

std::wstring TwoDigits(int value) {
  std::wstring text = std::to_wstring(value);
  // Pads a single digit with a leading zero (5 becomes "05"); longer numbers pass unchanged.
  return text.size() < 2 ? L'0' + text : text;
}

std::wstring LongTime(const DateParts& p) {
  // Hour 0 reads as 12 AM and hour 12 as 12 PM. 13:05:09 gives "1:05:09 PM", with the hour never
  // padded.
  const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  return std::to_wstring(hour12) + L':' + TwoDigits(p.minute) + L':' + TwoDigits(p.second) +
         (p.hour < 12 ? L" AM" : L" PM");
}

std::wstring ShortDate(const DateParts& p) {
  // Month/day/year with no padding, for example "1/5/2024".
  return std::to_wstring(p.month) + L'/' + std::to_wstring(p.day) + L'/' + std::to_wstring(p.year);
}

}  // namespace

double DateFromParts(int year, int month, int day) {
  std::int64_t y = year;
  std::int64_t m = month - 1;
  // The month carries into the year with floor division. Month 13 of 2023 gives January 2024, and
  // month 0 gives December of the year before.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12;
  const std::int64_t first = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1);
  // The day is added to the first of the month instead of being checked. Day 32 of January is 1
  // February, and day 0 is the last day of the month before.
  return static_cast<double>(first - kEpoch + day - 1);
}

double TimeFromParts(int hour, int minute, int second) {
  // Works in double, so large or negative parts cannot overflow an int. 25:00:00 gives
  // 90000/86400, about 1.0417.
  const double seconds = static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 + second;
  return seconds / 86400.0;
}

double CombineDateAndTime(double date, double time) {
  // Whole days inside the time move into the date. A negative time borrows one: date 5 with time
  // -0.25 becomes 4 plus 0.75.
  const double days = std::floor(time);
  date += days;
  time -= days;
  // Before day 0 the fraction is subtracted, because its magnitude counts forward from midnight.
  // Day -1 at 6 AM is -1.25.
  return date >= 0 ? date + time : date - time;
}

DateParts SplitDate(double date) {
  // Only a host can hand over a date outside the years 100 to 9999 (or no number at all); it
  // reads as day 0 rather than as nonsense.
  if (!IsValidDate(date)) date = 0;
  // Truncation keeps the whole day for negative dates, and the fraction's magnitude is the time.
  // -1.25 gives day -1 and 21600 seconds, which is 6:00 AM.
  double days = std::trunc(date);
  double seconds = std::round(std::fabs(date - days) * 86400.0);
  // Rounding can reach a full day; 0.999999999 gives 86400 seconds. That value becomes midnight of
  // the next day away from zero.
  if (seconds >= 86400) {
    seconds -= 86400;
    days += date >= 0 ? 1 : -1;
  }
  DateParts parts;
  CivilFromDays(static_cast<std::int64_t>(days) + kEpoch, parts.year, parts.month, parts.day);
  const int s = static_cast<int>(seconds);
  parts.hour = s / 3600;
  parts.minute = s / 60 % 60;
  parts.second = s % 60;
  return parts;
}

int WeekdayOf(double date) {
  if (!IsValidDate(date)) date = 0;
  // Day 0 was a Saturday.
  const auto days = static_cast<std::int64_t>(std::floor(std::trunc(date)));
  // The shift of 6 maps day 0 to Saturday (7) and day 1 to Sunday (1). The extra +7 and % keeps
  // negative days in range, so day -1 is Friday (6).
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

// The lower bound is included and the upper one excluded, so all of the year 9999 passes.
bool IsValidDate(double date) { return date >= -657434.0 && date < 2958466.0; }

std::wstring FormatDate(double date, int namedFormat) {
  const DateParts p = SplitDate(date);
  switch (namedFormat) {
    case 1:
      return kWeekdays[WeekdayOf(date) - 1] + std::wstring(L", ") + kMonths[p.month - 1] + L' ' +
             std::to_wstring(p.day) + L", " + std::to_wstring(p.year);
    case 2:
      return ShortDate(p);
    case 3:
      return LongTime(p);
    case 4:
      return TwoDigits(p.hour) + L':' + TwoDigits(p.minute);
    default:
      break;
  }
  const bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
  // A value whose whole part is zero prints as a time only, so 0 gives "12:00:00 AM". Otherwise a
  // midnight time is left off the date.
  if (std::trunc(date) == 0) return LongTime(p);
  return hasTime ? ShortDate(p) + L' ' + LongTime(p) : ShortDate(p);
}

std::wstring MonthName(int month, bool abbreviate) {
  // The month must be 1 to 12 and the weekday 1 to 7. Abbreviation keeps the first three letters,
  // so "September" becomes "Sep".
  const std::wstring name = kMonths[month - 1];
  return abbreviate ? name.substr(0, 3) : name;
}

std::wstring WeekdayName(int weekday, bool abbreviate) {
  const std::wstring name = kWeekdays[weekday - 1];
  return abbreviate ? name.substr(0, 3) : name;
}

namespace {

struct DateToken {
  // value holds a number, a month from 1 to 12, or 1 for PM and 0 for AM. digits lets a year be
  // told from a day.
  enum Kind { Number, Month, Meridiem, Separator, TimeSeparator } kind;
  int value = 0;
  int digits = 0;
};

bool Tokenise(std::wstring_view text, std::vector<DateToken>& tokens) {
  std::size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    // Spaces and tabs only separate tokens, but a comma becomes a Separator like '/' and '-'.
    if (c == L' ' || c == L'\t' || c == L',') {
      ++i;
      if (c == L',') tokens.push_back({DateToken::Separator});
      continue;
    }
    if (c >= L'0' && c <= L'9') {
      int value = 0;
      int digits = 0;
      while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // A tenth digit rejects the whole text, which keeps value within an int.
        if (digits >= 9) return false;
        value = value * 10 + (text[i] - L'0');
        ++digits;
        ++i;
      }
      tokens.push_back({DateToken::Number, value, digits});
      continue;
    }
    if (c == L'/' || c == L'-') {
      tokens.push_back({DateToken::Separator});
      ++i;
      continue;
    }
    if (c == L':') {
      tokens.push_back({DateToken::TimeSeparator});
      ++i;
      continue;
    }
    std::wstring word;
    while (i < text.size() && ((text[i] >= L'a' && text[i] <= L'z') || (text[i] >= L'A' && text[i] <= L'Z'))) {
      word += LowerChar(text[i++]);
    }
    if (word.empty()) return false;
    // The single letters "a" and "p" count as marks alongside the full words.
    if (word == L"am" || word == L"a" || word == L"pm" || word == L"p") {
      tokens.push_back({DateToken::Meridiem, word[0] == L'p' ? 1 : 0});
      continue;
    }
    bool matched = false;
    for (int m = 0; m < 12 && !matched; ++m) {
      const std::wstring name = ToLower(kMonths[m]);
      // A month matches on a prefix of at least three letters, so "sep", "sept" and "september"
      // all give 9, while "ma" is rejected.
      if (word.size() >= 3 && name.compare(0, word.size(), word) == 0) {
        tokens.push_back({DateToken::Month, m + 1});
        matched = true;
      }
    }
    // Weekday names are allowed and ignored ("Monday, January 15, 2024").
    for (int d = 0; d < 7 && !matched; ++d) {
      const std::wstring name = ToLower(kWeekdays[d]);
      if (word.size() >= 3 && name.compare(0, word.size(), word) == 0) matched = true;
    }
    if (!matched) return false;
  }
  return true;
}

int FullYear(const DateToken& token) {
  // Three or more digits are taken as written, so "024" is year 24, which ValidDay rejects. Two
  // digits map 0-29 to the 2000s and 30-99 to the 1900s.
  if (token.digits > 2) return token.value;
  return token.value < 30 ? 2000 + token.value : 1900 + token.value;
}

bool ValidDay(int year, int month, int day) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2000 is a leap year and 1900 is not, so 2/29/1900 fails.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::optional<double> ParseDate(std::wstring_view text, int currentYear) {
  std::vector<DateToken> tokens;
  if (!Tokenise(text, tokens)) return std::nullopt;

  // The time: numbers joined by colons, with an optional AM or PM after them.
  std::vector<DateToken> dateTokens;
  int timeParts[3] = {0, 0, 0};
  int timeCount = 0;
  int meridiem = -1;
  bool hasTime = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool startsTime =
        tokens[i].kind == DateToken::Number && i + 1 < tokens.size() && tokens[i + 1].kind == DateToken::TimeSeparator;
    // Only the first colon-joined group is the time. A second group's number and colon go to
    // dateTokens and fail below.
    if (startsTime && !hasTime) {
      hasTime = true;
      timeParts[timeCount++] = tokens[i].value;
      while (i + 2 < tokens.size() && tokens[i + 1].kind == DateToken::TimeSeparator &&
             tokens[i + 2].kind == DateToken::Number) {
        // A fourth part, as in "1:2:3:4", rejects the text.
        if (timeCount == 3) return std::nullopt;
        timeParts[timeCount++] = tokens[i + 2].value;
        i += 2;
      }
      // A dangling colon, as in "10:30:", rejects the text.
      if (i + 1 < tokens.size() && tokens[i + 1].kind == DateToken::TimeSeparator) return std::nullopt;
      if (timeCount < 2) return std::nullopt;
      continue;
    }
    if (tokens[i].kind == DateToken::Meridiem) {
      if (meridiem >= 0) return std::nullopt;
      meridiem = tokens[i].value;
      // "3 PM": an hour alone before the mark.
      if (!hasTime && !dateTokens.empty() && dateTokens.back().kind == DateToken::Number) {
        hasTime = true;
        timeParts[0] = dateTokens.back().value;
        timeCount = 1;
        dateTokens.pop_back();
      }
      continue;
    }
    dateTokens.push_back(tokens[i]);
  }
  // A mark with no hour, such as "PM" alone, rejects the text.
  if (meridiem >= 0 && !hasTime) return std::nullopt;
  if (hasTime) {
    int hour = timeParts[0];
    if (meridiem >= 0) {
      if (hour < 1 || hour > 12) return std::nullopt;
      // 12 AM becomes hour 0, 12 PM stays 12 and 3 PM becomes 15.
      hour = hour % 12 + (meridiem == 1 ? 12 : 0);
    }
    if (hour > 23 || timeParts[1] > 59 || timeParts[2] > 59) return std::nullopt;
    timeParts[0] = hour;
  }

  std::vector<DateToken> numbers;
  int month = 0;
  for (const DateToken& token : dateTokens) {
    if (token.kind == DateToken::Number) {
      numbers.push_back(token);
    } else if (token.kind == DateToken::Month) {
      // A second month name rejects the text. Separators are dropped, so only the order of the
      // numbers matters.
      if (month != 0) return std::nullopt;
      month = token.value;
    } else if (token.kind != DateToken::Separator) {
      return std::nullopt;
    }
  }

  int year = 0;
  int day = 0;
  bool hasDate = true;
  if (month != 0) {
    if (numbers.empty() || numbers.size() > 2) return std::nullopt;
    if (numbers.size() == 1) {
      // With a month name, one number is a year when it has more than two digits or exceeds 31.
      // "January 2024" is the 1st of that month, and "January 15" is the 15th in currentYear.
      if (numbers[0].digits > 2 || numbers[0].value > 31) {
        year = FullYear(numbers[0]);
        day = 1;
      } else {
        year = currentYear;
        day = numbers[0].value;
      }
    } else if (numbers[0].digits > 2 || numbers[0].value > 31) {
      year = FullYear(numbers[0]);
      day = numbers[1].value;
    } else {
      day = numbers[0].value;
      year = FullYear(numbers[1]);
    }
  } else if (numbers.size() == 3) {
    // This is the year-first form "2024-01-15". Otherwise the order is month/day/year, and
    // "15/1/2024" swaps to 15 January.
    if (numbers[0].digits > 2 || numbers[0].value > 31) {
      year = FullYear(numbers[0]);
      month = numbers[1].value;
      day = numbers[2].value;
    } else {
      month = numbers[0].value;
      day = numbers[1].value;
      year = FullYear(numbers[2]);
      // A first number that cannot be a month is the day.
      if (month > 12 && day <= 12) std::swap(month, day);
    }
  } else if (numbers.size() == 2) {
    month = numbers[0].value;
    day = numbers[1].value;
    year = currentYear;
    if (month > 12 && day <= 12) std::swap(month, day);
  } else if (numbers.empty()) {
    // No numbers means a time alone, which takes day 0.
    hasDate = false;
  } else {
    // One number without a month name, or four or more numbers, is no date.
    return std::nullopt;
  }
  if (!hasDate && !hasTime) return std::nullopt;

  double date = 0;
  if (hasDate) {
    // The check matters here because DateFromParts would roll 2/30 into March.
    if (!ValidDay(year, month, day)) return std::nullopt;
    date = DateFromParts(year, month, day);
  }
  const double time = hasTime ? TimeFromParts(timeParts[0], timeParts[1], timeParts[2]) : 0;
  // A time alone is a fraction of day 0, so "6:00 AM" gives 0.25.
  return CombineDateAndTime(date, time);
}

double Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // Only whole seconds are used. tm_year counts from 1900 and tm_mon from 0, hence the +1900 and
  // +1.
  localtime_r(&seconds, &local);
  return CombineDateAndTime(DateFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                            TimeFromParts(local.tm_hour, local.tm_min, local.tm_sec));
}

}  // namespace vbscript
