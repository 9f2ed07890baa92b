/*
 * Checks conversions between narrow and wide text, in which CP_ACP and CP_UTF8 both convert as
 * UTF-8. With a length of -1, sizes count the terminating NUL, and a buffer one unit short fails
 * with ERROR_INSUFFICIENT_BUFFER. Invalid input is replaced with U+FFFD rather than refused. Other
 * code pages, unknown flags and a zero length are refused, as is a used-default pointer with
 * CP_UTF8.
 */
#include "platform/files/multibyte.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"

using namespace platform;

namespace {

TEST(MultiByteTest, SizeQueryThenConversionCountTheNul) {
  const char* text = "gr\xC3\xBC\xC3\x9F";  // "grüß"
  for (unsigned codePage : {CP_ACP, CP_UTF8}) {
    const int size = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // "gr", ü, ß and the NUL make 5 wide units.
    ASSERT_EQ(size, 5);
    wchar_t wide[5];
    ASSERT_EQ(MultiByteToWideChar(codePage, 0, text, -1, wide, size), 5);
    EXPECT_EQ(std::wstring(wide), L"gr\u00fc\u00df");
    wchar_t small[4];
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, text, -1, small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const int narrowSize = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // Back to narrow, g and r take one byte each and ü and ß two each, which with the NUL gives 7.
    ASSERT_EQ(narrowSize, 7);
    char narrow[7];
    ASSERT_EQ(WideCharToMultiByte(codePage, 0, wide, -1, narrow, narrowSize, nullptr, nullptr), 7);
    EXPECT_STREQ(narrow, text);
  }
  wchar_t counted[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", 2, counted, 2), 2);  // no NUL without -1
}

TEST(MultiByteTest, InvalidInputIsReplacedNotRefused) {
  wchar_t wide[4];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xFF", -1, wide, 4), 3);
  EXPECT_EQ(wide[1], L'\uFFFD');
  const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  char narrow[8];
  BOOL usedDefault = 0;
  // The lone high surrogate becomes U+FFFD, three bytes in UTF-8. With "a" and the NUL that makes
  // 5, and usedDefault reports the replacement.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, -1, narrow, 8, nullptr, &usedDefault), 5);
  EXPECT_TRUE(usedDefault);
  EXPECT_STREQ(narrow, "a\xEF\xBF\xBD");
}

TEST(MultiByteTest, RefusesWhatWindowsRefuses) {
  wchar_t wide[4];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 8, "a", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  BOOL usedDefault = 0;
  char narrow[4];
  // With CP_UTF8 any used-default pointer is refused, while CP_ACP accepted one above.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", -1, narrow, 4, nullptr, &usedDefault), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
