#include "engine/changes/printer_name.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(PrinterNameTest, AcceptsOrdinaryNames) {
  const std::wstring accepted[] = {L"Sales", L"Accounts Floor 2", L"Büro (alt) #3", L"a.b", std::wstring(220, L'x')};
  for (const auto& name : accepted) {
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

// Whatever the locale, which the toolkit of the console changes: "C" knows no blank above 0x7F.
TEST(PrinterNameTest, EveryUnicodeBlankAndZeroWidthCharacterIsABlank) {
  struct Case {
    wchar_t c;
    bool blank;
  };
  const Case cases[] = {
      {L' ', true},      {L'\t', true},     {L'\n', true},     {L'\v', true},     {L'\f', true},
      {L'\r', true},     {0x85, true},      {0xA0, true},      {0x1680, true},    {0x2000, true},
      {0x2002, true},    {0x2003, true},    {0x2007, true},    {0x200A, true},    {0x2028, true},
      {0x2029, true},    {0x202F, true},    {0x205F, true},    {0x3000, true},    {0x200B, true},
      {0x200C, true},    {0x200D, true},    {0x2060, true},    {0xFEFF, true},    {L'a', false},
      {L'_', false},     {L'-', false},     {0x00AD, false},   {0x180E, false},   {0x2010, false},
      {0x200E, false},   {0x2061, false},   {0x3001, false},   {0xFEFE, false},   {0x1F5A8, false},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    for (const Case& c : cases) {
      EXPECT_EQ(IsBlankInName(c.c), c.blank) << locale << " U+" << std::hex << static_cast<unsigned>(c.c);
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(PrinterNameTest, NamesThatLookTheSameAreSeenAsTheSame) {
  struct Case {
    std::wstring name;
    std::wstring seen;
  };
  const Case cases[] = {
      {L"Office", L"Office"},
      {L"Office\u2003", L"Office "},
      {L"\u3000Office", L" Office"},
      {L"Off\u200Bice", L"Office"},
      {L"\uFEFFOffice\u2060", L"Office"},
      {L"Sales\u00A0Floor\u205F2", L"Sales Floor 2"},
      {L"\u200C\u200D", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameAsSeen(c.name), c.seen) << c.name.size();
  }
}

}  // namespace
