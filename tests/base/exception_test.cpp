/*
 * Exception messages append the last path component of the source file and the line, as
 * "(file-line)". Win32Exception puts "code:N" and the system text first and writes "(file -
 * line)", and a code with no system text leaves that text empty.
 */
#include "base/exception.h"

#include <gtest/gtest.h>

TEST(ExceptionTest, MessageNamesFileAndLine) {
  EXPECT_EQ(Exception(L"Path to help file not found", 13, L"help.cpp").GetMessage(),
            L"Path to help file not found (help.cpp-13)");
  EXPECT_EQ(Exception(L"x", 7, L"..\\common\\registry.cpp").GetMessage(), L"x (registry.cpp-7)");
}

TEST(ExceptionTest, Win32MessageCarriesCodeAndSystemText) {
  EXPECT_EQ(Win32Exception(5, 35, L"event.cpp").GetMessage(), L"code:5 Access is denied. (event.cpp - 35)");
  // 0x80004005 is 2147500037 in decimal. It has no system text, so two spaces separate the code
  // from the position.
  EXPECT_EQ(Win32Exception(0x80004005u, 1, L"a.cpp").GetMessage(), L"code:2147500037  (a.cpp - 1)");
}
