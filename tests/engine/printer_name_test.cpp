/*
 * Checks CheckPrinterName, which returns empty text for an accepted name and non-empty text for a
 * refused one. The tests only compare the result against empty, so the refusal wording is not
 * checked. A name is refused when it is empty, contains a backslash, slash, comma, ".." or a
 * control character, or is longer than 220 UTF-16 units.
 */
#include "engine/changes/printer_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrinterNameTest, AcceptsOrdinaryNames) {
  // A run of 220 characters is the longest name accepted; the same run with 221 characters is
  // refused below.
  const std::wstring accepted[] = {L"Sales", L"Accounts Floor 2", L"Büro (alt) #3", L"a.b", std::wstring(220, L'x')};
  for (const auto& name : accepted) {
    // The size is printed with a failure so that names which print alike, such as the long run of
    // x, can be told apart.
    EXPECT_EQ(CheckPrinterName(name), L"") << name.size();
  }
}

TEST(PrinterNameTest, RefusesWhatAPortOrPipeNameCannotHold) {
  const std::wstring refused[] = {
      L"",
      L"a\\b",
      L"a/b",
      L"LPT1:,Sales",
      L"..",
      L"a..b",
      L"tab\there",
      L"line\nfeed",
      std::wstring(1, L'\0') + L"x",
      L"del\x7F",
      L"c1\x85",
      std::wstring(221, L'x'),
  };
  for (const auto& name : refused) {
    EXPECT_NE(CheckPrinterName(name), L"") << name.size();
  }
}

TEST(PrinterNameTest, CountsLengthInUtf16Units) {
  // A character beyond U+FFFF takes two units, so 111 of them exceed the limit.
  EXPECT_EQ(CheckPrinterName(std::wstring(110, L'\U0001F5A8')), L"");
  EXPECT_NE(CheckPrinterName(std::wstring(111, L'\U0001F5A8')), L"");
}

}  // namespace
