// The one rule of blanks in the names an administrator types: which characters show as blank
// space or as nothing, and so which names look the same.
#include "base/name_blanks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

std::string Hex(const std::wstring& text) {
  std::string hex;
  for (wchar_t c : text) {
    char code[16];
    std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
    hex += code;
  }
  return hex;
}

// Whatever the locale, which the toolkit of the console changes: "C" knows no blank above 0x7F.
TEST(NameBlanksTest, TellsWhichCharactersShowAsBlankOrNothing) {
  struct Case {
    wchar_t c;
    bool blank;
  };
  const Case cases[] = {
      // White_Space.
      {L' ', true},
      {L'\t', true},
      {L'\n', true},
      {L'\v', true},
      {L'\f', true},
      {L'\r', true},
      {0x85, true},
      {0xA0, true},
      {0x1680, true},
      {0x2000, true},
      {0x2003, true},
      {0x200A, true},
      {0x2028, true},
      {0x2029, true},
      {0x202F, true},
      {0x205F, true},
      {0x3000, true},
      // Format characters and Default_Ignorable_Code_Point: soft hyphen, grapheme joiner,
      // Arabic letter mark, Mongolian vowel separator, zero widths, marks of direction, the
      // invisible operators, variation selectors, the byte order mark, the tags.
      {0x00AD, true},
      {0x034F, true},
      {0x061C, true},
      {0x180E, true},
      {0x200B, true},
      {0x200C, true},
      {0x200D, true},
      {0x200E, true},
      {0x200F, true},
      {0x202A, true},
      {0x202E, true},
      {0x2060, true},
      {0x2062, true},
      {0x2066, true},
      {0x2069, true},
      {0xFE0F, true},
      {0xFEFF, true},
      {0x1D173, true},
      {0xE0001, true},
      {0xE0041, true},
      // The blank fillers.
      {0x115F, true},
      {0x1160, true},
      {0x3164, true},
      {0xFFA0, true},
      {0x2800, true},
      // What shows.
      {L'a', false},
      {L'_', false},
      {L'-', false},
      {0x2010, false},
      {0x3001, false},
      {0xFEFE, false},
      {0x2801, false},
      {0x3165, false},
      {0x1F5A8, false},
      {0xDF, false},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    for (const Case& c : cases) {
      EXPECT_EQ(IsBlankInName(c.c), c.blank) << locale << Hex(std::wstring(1, c.c));
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NameBlanksTest, NamesAreSeenWithBlanksAsSpacesAndInvisiblesGone) {
  struct Case {
    std::wstring name;
    std::wstring seen;
  };
  const Case cases[] = {
      {L"Office", L"Office"},
      {L"Office\u2003", L"Office "},
      {L"\u3000Office", L" Office"},
      {L"Off\u200Bice", L"Office"},
      {L"Off\u200Eice", L"Office"},
      {L"Alpha\u200E", L"Alpha"},
      {L"\uFEFFOffice\u2060", L"Office"},
      {L"Sales\u00A0Floor\u205F2", L"Sales Floor 2"},
      {L"Velloran\u00A0PDF", L"Velloran PDF"},
      {L"Velloran\u3164PDF", L"Velloran PDF"},
      {L"Al\u00ADpha\u2062\u034F", L"Alpha"},
      {L"\u202AAlpha\u202C", L"Alpha"},
      {L"\u200C\u200D", L""},
      {L"\u2800", L" "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameAsSeen(c.name), c.seen) << Hex(c.name);
  }
}

TEST(NameBlanksTest, BlankNamesBlanksAroundTrimmingAndLookAlikes) {
  struct Case {
    std::wstring name;
    bool blank;
    bool blankAround;
    std::wstring trimmed;
  };
  const Case cases[] = {
      {L"", true, false, L""},
      {L"   ", true, true, L""},
      {L"\u3164", true, true, L""},
      {L"\u2800", true, true, L""},
      {L"\u200E", true, true, L""},
      {L"\u00A0\u3000\u200B\uFEFF", true, true, L""},
      {L"Alpha", false, false, L"Alpha"},
      {L"Alpha\u200E", false, true, L"Alpha"},
      {L"\u2066Al pha\u00A0", false, true, L"Al pha"},
      {L"Velloran\u00A0PDF", false, false, L"Velloran\u00A0PDF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlankName(c.name), c.blank) << Hex(c.name);
    EXPECT_EQ(HasBlankAround(c.name), c.blankAround) << Hex(c.name);
    EXPECT_EQ(TrimBlanks(c.name), c.trimmed) << Hex(c.name);
  }

  EXPECT_TRUE(NamesLookTheSame(L"Velloran\u00A0PDF", L"velloran pdf"));
  EXPECT_TRUE(NamesLookTheSame(L"Off\u200Eice", L"OFFICE"));
  EXPECT_FALSE(NamesLookTheSame(L"Office", L"Office "));
  EXPECT_FALSE(NamesLookTheSame(L"Office", L"Offices"));
}

}  // namespace
