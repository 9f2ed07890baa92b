/*
 * Tests the text helpers: wide and narrow conversion, ASCII-only case mapping, replacing, comma
 * splitting, trimming, number parsing and zero-padded formatting. Most checks are table rows run
 * through one loop. The expected values fix the behaviour for empty input, an embedded NUL, the
 * limits of a 32-bit integer, and a replacement text that contains the text being searched for.
 */
#include "base/stringtools.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "platform/codepage.h"

namespace {

TEST(StringToolsTest, ConvertsBetweenWideAndNarrow) {
  // ToWide reads its input as UTF-8.
  EXPECT_EQ(ToWide("gr\xC3\xBC\xC3\x9F"), L"gr\u00fc\u00df");
  EXPECT_EQ(ToWide(""), L"");
  EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");  // up to the first NUL
  // CP_ACP yields the same UTF-8 bytes as CP_UTF8 does.
  EXPECT_EQ(ToNarrow(L"gr\u00fc\u00df", platform::CP_ACP), "gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(ToNarrow(L"\u20ac", platform::CP_UTF8), "\xE2\x82\xAC");
  try {
    // Asking for code page 1252 fails at the size query, which throws an Exception naming it.
    ToNarrow(L"x", 1252);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"Couldn't get size in call to WideCharToMultiByte (stringtools.cpp-30)");
  }
}

TEST(StringToolsTest, CaseMappingChangesOnlyAsciiLetters) {
  // Non-ASCII letters stay as they are, and so do [ and @, which sit next to the letters in ASCII.
  EXPECT_EQ(ToLower(L"AbC-\u00C4\u0130Z[@"), L"abc-\u00C4\u0130z[@");
  EXPECT_EQ(ToUpper(L"aBc-\u00e4\u0131z{`"), L"ABC-\u00e4\u0131Z{`");
}

TEST(StringToolsTest, Replaces) {
  struct Case {
    const wchar_t* text;
    const wchar_t* what;
    const wchar_t* with;
    const wchar_t* first;
    const wchar_t* all;
  };
  // For aaa and aa the search resumes after the first match, so only one b is made and the result
  // is ba.
  const Case cases[] = {
      {L"aXbX", L"X", L"XX", L"aXXbX", L"aXXbXX"},  // the inserted text is not searched again
      {L"aaa", L"aa", L"b", L"ba", L"ba"},
      {L"abc", L"x", L"y", L"abc", L"abc"},
      {L"abc", L"", L"y", L"yabc", L"abc"},  // an empty search text changes nothing in ReplaceAll
      {L"", L"a", L"b", L"", L""},
      {L"a.b.c", L".", L"", L"ab.c", L"abc"},
  };
  for (const auto& c : cases) {
    std::wstring first = c.text;
    ReplaceFirst(first, c.what, c.with);
    EXPECT_EQ(first, c.first) << c.text << " " << c.what;
    std::wstring all = c.text;
    ReplaceAll(all, c.what, c.with);
    EXPECT_EQ(all, c.all) << c.text << " " << c.what;
    EXPECT_EQ(ReplaceAllCopy(c.text, c.what, c.with), c.all);
  }
}

TEST(StringToolsTest, SplitsCommaLists) {
  using List = std::vector<std::wstring>;
  EXPECT_EQ(SplitCommaList(L"LPT1:,Port2"), (List{L"LPT1:", L"Port2"}));
  // Every comma ends a field, so a trailing comma gives a final empty entry and empty text gives
  // one empty entry; fields are not trimmed.
  EXPECT_EQ(SplitCommaList(L"a,"), (List{L"a", L""}));
  EXPECT_EQ(SplitCommaList(L""), (List{L""}));
  EXPECT_EQ(SplitCommaList(L",, b "), (List{L"", L"", L" b "}));
}

TEST(StringToolsTest, Trims) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L" a ", L"a"}, {L"ab\r\n", L"ab"}, {L" \t ", L""}, {L"", L""}, {L"\ta b\n", L"a b"}, {L"\va\f", L"\va\f"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(Trim(text), trimmed) << text;
}

TEST(StringToolsTest, ToLongFollowsWtolIn32Bits) {
  // Leading whitespace and one sign are accepted, parsing stops at the first non-digit, leading
  // zeros stay decimal, and out-of-range values clamp: 2147483648 gives 2147483647, and any
  // overflow below the range gives -2147483648.
  const std::pair<const wchar_t*, std::int32_t> cases[] = {
      {L"42", 42},
      {L"  -12abc", -12},
      {L"\t\n+7", 7},
      {L"abc", 0},
      {L"", 0},
      {L"- 5", 0},
      {L"2147483647", 2147483647},
      {L"2147483648", 2147483647},
      {L"4294967295", 2147483647},
      {L"-2147483648", -2147483647 - 1},
      {L"-99999999999999999999999", -2147483647 - 1},
      {L"0012", 12},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ToLong(text), value) << text;
}

TEST(StringToolsTest, FormatsNumbers) {
  EXPECT_EQ(UnsignedToWide(0), L"0");
  EXPECT_EQ(UnsignedToWide(4294967295u), L"4294967295");
  EXPECT_EQ(UnsignedToNarrow(145), "145");
  // ZeroPad pads up to the width but never cuts: width 2 with 123 gives 123, and width 0 with 0
  // gives 0.
  EXPECT_EQ(ZeroPad(2, 7), "07");
  EXPECT_EQ(ZeroPad(4, 2026), "2026");
  EXPECT_EQ(ZeroPad(2, 123), "123");
  EXPECT_EQ(ZeroPad(4, 1), "0001");
  EXPECT_EQ(ZeroPad(0, 0), "0");
  EXPECT_EQ(ZeroPadWide(4, 987), L"0987");
  EXPECT_EQ(ZeroPadWide(2, 123), L"123");
}

}  // namespace
