/*
 * Tests TemplateParser, which replaces each ?name? in text with a variable's value, passed through
 * any filters chained left to right after "|". Helpers build a TemplateVariables set from text
 * pairs plus fixed now, Number and Strange entries. Outcome turns a thrown Exception into text, so
 * table rows compare results and failures alike. The cases pin expansions, exact error messages,
 * splitting by NextToken, date output under chosen time zones, date range failures and a random
 * sweep where every template either expands or throws an Exception.
 */
#include "engine/templates/template_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "platform/codepage.h"
#include "platform/last_error.h"
#include "platform/variant_time.h"
#include "time_zone.h"

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

// Converts calendar fields to the variant date held by the now variable; weekday and milliseconds
// are left 0, and a failed conversion fails the test and returns 0.
double OleDate(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour, std::uint16_t minute,
               std::uint16_t second) {
  const platform::SYSTEMTIME fields{year, month, 0, day, hour, minute, second, 0};
  double date = 0;
  EXPECT_TRUE(platform::SystemTimeToVariantTime(&fields, &date));
  return date;
}

// Every set also holds now as a date, Number as a number of -1, which the rows show expanding to
// 4294967295, and Strange with a type that the rows expect to be refused as Unrecognised type.
TemplateVariables Variables(const Values& values, double now = 0.0) {
  TemplateVariables variables;
  for (const auto& [name, text] : values) variables.Insert(name, Variant(text));
  variables.Insert(L"now", Variant::FromDate(now));
  Variant number;
  number.type = Variant::kNumber;
  number.number = -1;
  variables.Insert(L"Number", number);
  Variant unknown;
  unknown.type = 7;
  variables.Insert(L"Strange", unknown);
  return variables;
}

// Builds a fresh parser for each call, so no state carries between rows.
std::wstring Expand(const std::wstring& text, const Values& values, double now = 0.0) {
  return TemplateParser(text).Evaluate(Variables(values, now));
}

// Narrowing to UTF-8 lets gtest print the wide texts in its failure messages.
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

// The expansion, or the message of the Exception it threw, so a table row shows what went wrong.
std::string Outcome(const std::wstring& text, const Values& values, double now = 0.0) {
  try {
    return Narrow(Expand(text, values, now));
  } catch (const Exception& e) {
    return "Exception: " + Narrow(e.GetMessage());
  }
}

TEST(TemplateParser, ExpandsTextVariablesAndFilters) {
  struct Case {
    std::wstring text;
    Values values;
    std::wstring expected;
  };
  // Rows show several rules. Replace matches do not overlap, replaced text is not searched again,
  // and matching is case sensitive: 'aa' to 'a' turns aaaa into aa. Pad fills with zeros up to the
  // width and leaves values already as wide, zero and negative widths unchanged. A surrogate pair
  // counts as two units, so pad 3 adds one zero.
  const std::vector<Case> cases = {
      // Text runs, names in any ASCII case, unknown and empty names.
      {L"C:\\Archive\\?SN?.PDF", {{L"SN", L"123"}}, L"C:\\Archive\\123.PDF"},
      {L"?sn?-?Sn?-?SN?", {{L"SN", L"123"}}, L"123-123-123"},
      {L"plain text", {}, L"plain text"},
      {L"?XX?", {}, L""},
      {L"??", {}, L""},
      {L"a??b", {}, L"ab"},
      {L"? SN ?", {{L"SN", L"7"}}, L"7"},
      {L"? Serial Number ?", {{L"serial number", L"8"}}, L"8"},
      {L"?\tSN\r\n?", {{L"SN", L"9"}}, L"9"},
      // A value is inserted as it is, never read as a template again.
      {L"[?DN?]", {{L"DN", L"x?SN?y|pad 9"}, {L"SN", L"1"}}, L"[x?SN?y|pad 9]"},
      // Case mapping changes the ASCII letters only.
      {L"?DN|upper?", {{L"DN", L"\u00e4bc\u0131"}}, L"\u00e4BC\u0131"},
      {L"?DN|lower?", {{L"DN", L"\u00c0BC\u0130"}}, L"\u00c0bc\u0130"},
      {L"?DN|Upper?", {{L"DN", L"abc"}}, L"ABC"},
      {L"?DN|upper 5?", {{L"DN", L"abc"}}, L"ABC"},
      {L"?DN|null?", {{L"DN", L"abc"}}, L"abc"},
      {L"?Number|null?", {}, L"4294967295"},
      // trim
      {L"?DN|trim?", {{L"DN", L" x "}}, L"x"},
      {L"?DN|trim?", {{L"DN", L"   "}}, L""},
      {L"?DN|trim?", {{L"DN", L"\t\r\n x y\n"}}, L"x y"},
      // replace: quotes of either kind, separators, '?' and '|' inside quotes.
      {L"?DN|replace ' ','_'?", {{L"DN", L"my doc"}}, L"my_doc"},
      {L"?DN|replace 'a' 'b' |upper?", {{L"DN", L"banana"}}, L"BBNBNB"},
      {L"?DN|replace ,, 'a' ,\t'b',|upper?", {{L"DN", L"banana"}}, L"BBNBNB"},
      {L"?DN|replace 'aa' 'a'?", {{L"DN", L"aaaa"}}, L"aa"},
      {L"?DN|replace 'a' 'aa'?", {{L"DN", L"aa"}}, L"aaaa"},
      {L"?DN|replace '' 'x'?", {{L"DN", L"abc"}}, L"abc"},
      {L"?DN|replace \"'\" '\"'?", {{L"DN", L"it's"}}, L"it\"s"},
      {L"?DN|replace '?' '_'?", {{L"DN", L"a?b?"}}, L"a_b_"},
      {L"?DN|replace '|' \"\"?", {{L"DN", L"a|b"}}, L"ab"},
      {L"?DN|replace 'A' 'x'?", {{L"DN", L"abA"}}, L"abx"},
      // truncate counts UTF-16 units and never keeps half a character.
      {L"?DN|truncate 0?", {{L"DN", L"abc"}}, L""},
      {L"?DN|truncate 2?", {{L"DN", L"abc"}}, L"ab"},
      {L"?DN|truncate 100?", {{L"DN", L"abc"}}, L"abc"},
      {L"?DN|truncate '-1'?", {{L"DN", L"abc"}}, L"abc"},
      {L"?DN|truncate ' 2x'?", {{L"DN", L"abc"}}, L"ab"},
      {L"?DN|truncate 2?", {{L"DN", L"a\U0001F600b"}}, L"a"},
      {L"?DN|truncate 3?", {{L"DN", L"a\U0001F600b"}}, L"a\U0001F600"},
      // pad
      {L"?SN|pad 6?.prn", {{L"SN", L"123"}}, L"000123.prn"},
      {L"?SN|pad 2?", {{L"SN", L"123"}}, L"123"},
      {L"?SN|pad 0?", {{L"SN", L"123"}}, L"123"},
      {L"?SN|pad '-4'?", {{L"SN", L"123"}}, L"123"},
      {L"?SN|pad5?", {{L"SN", L"1"}}, L"00001"},
      {L"?Number|pad 12?", {}, L"004294967295"},
      {L"?SN|pad 3?", {{L"SN", L"\U0001F600"}}, L"0\U0001F600"},
      // stripslashes and stripinvalidpathcharacters take any type.
      {L"?DN|stripslashes?", {{L"DN", L"C:\\a/b\\c"}}, L"C:abc"},
      {L"?DN|stripinvalidpathcharacters?", {{L"DN", L"a:b*c?.txt"}}, L"abc.txt"},
      {L"?DN|stripinvalidpathcharacters?", {{L"DN", L"\\/?:<>|*\"\x01\x1f ok\u00e9"}}, L" ok\u00e9"},
      {L"?Number|stripslashes?", {}, L"4294967295"},
      // An unknown variable skips its filters, checked or not.
      {L"?XX|pad?", {}, L""},
      {L"?XX|dateformat?", {}, L""},
      // A template may end among a variable's parameters or after a filter name's blank.
      {L"?DN|upper ", {{L"DN", L"ab"}}, L"AB"},
      {L"?DN|pad 5", {{L"DN", L"ab"}}, L"000ab"},
      {L"?DN|replace 'a' 'b", {{L"DN", L"aa"}}, L"bb"},
      {L"x?DN|trim |upper?y", {{L"DN", L" ab "}}, L"xABy"},
  };
  // Outcome rather than Expand, so a row that throws shows its message as the actual result.
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text, c.values), Narrow(c.expected)) << Narrow(c.text);
}

TEST(TemplateParser, ErrorsCarryTheirExactMessage) {
  struct Case {
    std::wstring text;
    std::wstring message;
  };
  // The filter name runs to a blank or the closing ?, so "trim|upper" and "replace," are each read
  // as one unknown name, reported lowercased; an unknown filter is refused even on an unknown
  // variable.
  const std::vector<Case> cases = {
      {L"?DN", L"Variable not terminated"},
      {L"abc?", L"Variable not terminated"},
      {L"?", L"Variable not terminated"},
      {L"? ", L"Variable not terminated"},
      {L"?DN x", L"Variable not terminated"},
      // Text already expanded does not save a template that is wrong further on.
      {L"ok ?DN? ?DN", L"Variable not terminated"},
      {L"?DN|upper", L"Unterminated filter"},
      {L"?DN|", L"Unterminated filter"},
      {L"?DN|uppercase?", L"Unexpected filter uppercase"},
      {L"?DN|UpperCase?", L"Unexpected filter uppercase"},
      {L"?DN|trim|upper?", L"Unexpected filter trim|upper"},
      {L"?DN|replace,'a','b'?", L"Unexpected filter replace,"},
      {L"?XX|uppercase?", L"Unexpected filter uppercase"},
      {L"?DN|pad x?", L"Expected filter parameter, another filter or end of template"},
      {L"?DN|pad 5x?", L"Expected filter parameter, another filter or end of template"},
      {L"?now|lower?", L"Cannot apply lower filter to non string type in template."},
      {L"?now|upper?", L"Cannot apply upper filter to non string type in template."},
      {L"?now|trim?", L"Cannot apply trim filter to non string type in template."},
      {L"?Number|trim?", L"Cannot apply trim filter to non string type in template."},
      // The type is checked before the parameter count.
      {L"?now|replace?", L"Cannot apply replace filter to non string type in template."},
      {L"?now|truncate?", L"Cannot apply truncate filter to non string type in template."},
      {L"?now|pad?", L"Can only apply pad filter to string and number types in template."},
      {L"?now|pad 30?", L"Can only apply pad filter to string and number types in template."},
      {L"?DN|dateformat?", L"Variable passed to dateformat filter must be DATETIME type"},
      {L"?DN|dateformat '%Y'?", L"Variable passed to dateformat filter must be DATETIME type"},
      {L"?DN|replace 'a'?", L"The replace filter requires two parameters in template."},
      {L"?DN|replace 'a' 'b' 'c'?", L"The replace filter requires two parameters in template."},
      {L"?DN|truncate?", L"The truncate filter requires one parameter in template."},
      {L"?DN|pad?", L"The pad filter requires one parameter in template."},
      {L"?DN|pad 1 2?", L"The pad filter requires one parameter in template."},
      {L"?now|dateformat?", L"The dateformat filter requires one parameter in template."},
      {L"?now|dateformat '%Y' '%m'?", L"The dateformat filter requires one parameter in template."},
      // A width that no path can use is refused, not allocated.
      {L"?DN|pad 2000000000?", L"The pad filter takes a width of at most 32767 in template."},
      {L"?Strange?", L"Unrecognised type"},
      {L"?Strange|pad 3?", L"Unrecognised type"},
  };
  for (const auto& c : cases) {
    try {
      // DN is abc in every row, so the template text alone decides the error; a row that expands
      // at all is a failure.
      const std::wstring result = Expand(c.text, {{L"DN", L"abc"}});
      ADD_FAILURE() << Narrow(c.text) << " gave " << Narrow(result);
    } catch (const Exception& e) {
      EXPECT_EQ(Narrow(e.GetMessage()), Narrow(c.message)) << Narrow(c.text);
    }
  }
}

TEST(TemplateParser, NextTokenSplitsTextAndVariables) {
  // The blank after trim ends that filter; the variable token keeps its filters in order, with
  // pad's width as its one parameter.
  TemplateParser parser(L"a ?DN|trim |pad 3? b");
  const auto first = parser.NextToken();
  EXPECT_TRUE(IsTextToken(*first));
  EXPECT_EQ(first->GetText(), L"a ");
  const auto variable = parser.NextToken();
  ASSERT_TRUE(IsVariableToken(*variable));
  EXPECT_EQ(variable->GetText(), L"DN");
  const auto& filters = static_cast<const VariableToken&>(*variable);
  ASSERT_EQ(filters.GetFilterCount(), 2u);
  EXPECT_NE(dynamic_cast<TrimFilter*>(filters.GetFilter(0).get()), nullptr);
  EXPECT_EQ(filters.GetFilter(1)->GetParameters(), std::vector<std::wstring>{L"3"});
  EXPECT_EQ(parser.NextToken()->GetText(), L" b");
  // Once every token is taken, AtEnd is true and a further NextToken throws rather than returning
  // an empty token.
  EXPECT_TRUE(parser.AtEnd());
  try {
    parser.NextToken();
    ADD_FAILURE() << "a token past the end";
  } catch (const Exception& e) {
    EXPECT_EQ(e.GetMessage(), L"Parsing past end of file");
  }
}

TEST(TemplateParser, DatesAreLocalTimeFormattedInEnglish) {
  // With UTC as the zone, the local fields equal those given to OleDate, so the default form shows
  // them as they are, year-month-day and hour-minute-second joined by dashes.
  const ScopedTimeZone utc("UTC");
  const double now = OleDate(2024, 3, 5, 14, 7, 9);
  struct Case {
    std::wstring text;
    std::wstring expected;
  };
  // '%j' gives 065 because 2024 is a leap year: 31 + 29 + 5 = 65. The null filter leaves the value
  // a date, so dateformat still accepts it; an empty format yields empty text.
  const std::vector<Case> cases = {
      {L"?now?", L"2024-03-05 14-07-09"},
      {L"?now|dateformat '%Y%m%d'?", L"20240305"},
      {L"?now|dateformat '%A %B %H:%M'?", L"Tuesday March 14:07"},
      {L"?now|null |dateformat '%j'?", L"065"},
      {L"?now|stripslashes?", L"2024-03-05 14-07-09"},
      {L"?now|dateformat ''?", L""},
      // 127 characters fit the buffer, 128 do not.
      {L"?now|dateformat '" + std::wstring(127, L'x') + L"'?", std::wstring(127, L'x')},
      {L"?now|dateformat '" + std::wstring(128, L'x') + L"'?", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.text, {}, now), Narrow(c.expected)) << Narrow(c.text);
  // A conversion the runtime does not know gives text, never an end of the process.
  EXPECT_NO_THROW(Expand(L"?now|dateformat '%Q%'?", {}, now));
  // Years before 1900 stand for the start of the epoch.
  EXPECT_EQ(Expand(L"?now?", {}, OleDate(1850, 6, 1, 12, 0, 0)), L"1970-01-01 00-00-00");
}

TEST(TemplateParser, DatesFollowDaylightSavingTime) {
  const ScopedTimeZone berlin("Europe/Berlin");
  // The same noon reads as CEST in July and CET in January, so the zone's offset is taken for each
  // date, not once.
  EXPECT_EQ(Expand(L"?now|dateformat '%H:%M %Z'?", {}, OleDate(2024, 7, 1, 12, 0, 0)), L"12:00 CEST");
  EXPECT_EQ(Expand(L"?now|dateformat '%H:%M %Z'?", {}, OleDate(2024, 1, 1, 12, 0, 0)), L"12:00 CET");
  // A time that the spring change skips comes out an hour later, as local time reads it.
  EXPECT_EQ(Expand(L"?now?", {}, OleDate(2024, 3, 31, 2, 30, 0)), L"2024-03-31 03-30-00");
}

TEST(TemplateParser, DatesOutsideTheirRangesFail) {
  const ScopedTimeZone utc("UTC");
  // Beyond the calendar: a Win32Exception with a fixed code, whatever the last error was.
  for (const auto& [text, site] :
       {std::pair{L"?now?", "(variant.h - 71)"}, std::pair{L"?now|dateformat '%Y'?", "(filters.cpp - 150)"}}) {
    // The last error is set to access denied first, so a code copied from it would show up instead
    // of the fixed invalid-parameter code.
    platform::SetLastError(platform::ERROR_ACCESS_DENIED);
    try {
      Expand(text, {}, 1.0e7);
      ADD_FAILURE() << "no error for " << Narrow(text);
    } catch (const Win32Exception& e) {
      EXPECT_EQ(e.GetErrorCode(), platform::ERROR_INVALID_PARAMETER);
      EXPECT_NE(Narrow(e.GetMessage()).find(site), std::string::npos) << Narrow(e.GetMessage());
    }
  }
  // Beyond what local time holds: an error that is no Exception.
  EXPECT_THROW(Expand(L"?now?", {}, OleDate(1950, 1, 1, 0, 0, 0)), std::out_of_range);
  EXPECT_THROW(Expand(L"?now?", {}, OleDate(3001, 1, 1, 0, 0, 0)), std::out_of_range);
  EXPECT_EQ(Expand(L"?now?", {}, OleDate(3000, 12, 31, 23, 59, 59)), L"3000-12-31 23-59-59");
}

// Random templates built from the grammar's own characters: each either expands or throws an
// Exception, and every one ends.
TEST(TemplateParser, RandomTemplatesExpandOrFailCleanly) {
  const std::vector<std::wstring> pieces = {
      L"?",    L"|",     L" ",       L",",        L"'",    L"\"",           L"0", L"7", L"DN", L"SN", L"Number", L"pad",
      L"trim", L"upper", L"replace", L"truncate", L"null", L"stripslashes", L"x", L"\t"};
  // A fixed seed makes every run try the same 20000 templates, so a failing one can be reproduced
  // from its printed text.
  std::mt19937 random(20240305);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  // From 0 to 14 pieces, so the empty template is among those tried.
  std::uniform_int_distribution<int> length(0, 14);
  const TemplateVariables variables = Variables({{L"DN", L"a b"}, {L"SN", L"12"}});
  for (int i = 0; i < 20000; ++i) {
    std::wstring text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    try {
      TemplateParser(text).Evaluate(variables);
    } catch (const Exception&) {
    } catch (...) {
      ADD_FAILURE() << "not an Exception for " << Narrow(text);
    }
  }
}

}  // namespace
