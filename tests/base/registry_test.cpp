/*
 * Tests the product-key value helpers in a TempMachine: reading, writing and deleting DWORD and
 * string values under kProductKeyPath. Thrown runs a call and reports the Win32Exception's code
 * and whether its message names a given line of registry.cpp, so each type, length and termination
 * failure is checked in one comparison. Value names match regardless of case, and a missing value
 * reads as 0 or empty text while the key gets created. A value written by a forked child is seen
 * by the parent.
 */
#include "base/registry.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace platform;

namespace {

// The code and line of the Win32Exception that the call throws.
template <typename Call>
std::pair<DWORD, bool> Thrown(Call call, unsigned line) {
  try {
    call();
  } catch (const Win32Exception& error) {
    const bool atLine =
        error.GetMessage().find(L"(registry.cpp - " + std::to_wstring(line) + L")") != std::wstring::npos;
    return {error.GetErrorCode(), atLine};
  }
  // A call that throws nothing gives {0, false}, which none of the expected pairs equals.
  return {0, false};
}

// Opens for reading only, so the check itself does not create the key.
bool ProductKeyExists() { return RegistryKey().Open(kProductKeyPath, KEY_READ) == ERROR_SUCCESS; }

TEST(RegistryValuesTest, MissingValuesReadAsEmptyAndCreateTheKeys) {
  TempMachine machine;
  EXPECT_FALSE(ProductKeyExists());
  // Reading a missing value returns 0 and, as the next check shows, creates the product key.
  EXPECT_EQ(GetRegistryDword(L"Nope"), 0u);
  EXPECT_TRUE(ProductKeyExists());
  EXPECT_EQ(GetRegistryString(L"Nope"), L"");
  DeleteRegistryValue(L"Nope");  // no error
}

TEST(RegistryValuesTest, RoundTrips) {
  TempMachine machine;
  for (const DWORD value : {0u, 1u, 0xFFFFFFFFu}) {
    // The name is written in upper case and read in lower case, so names must compare without
    // regard to case.
    SetRegistryDword(L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", value);
    EXPECT_EQ(GetRegistryDword(L"{6f9619ff-8b86-d011-b42d-00c04fc964ff}"), value);
  }
  // 259 characters is the longest text that round-trips here; 260 throws in the next test.
  for (const std::wstring& text : {std::wstring(), std::wstring(L"C:\\Raw"), std::wstring(259, L'a')}) {
    SetRegistryString(L"RawFolder", text);
    EXPECT_EQ(GetRegistryString(L"RawFolder"), text);
  }
  SetRegistryString(L"X-printer", L"P");
  DeleteRegistryValue(L"x-PRINTER");
  EXPECT_EQ(GetRegistryString(L"X-printer"), L"");
}

TEST(RegistryValuesTest, ReadsThrowForWrongTypesAndLongTexts) {
  TempMachine machine;
  SetRegistryDword(L"Number", 5);
  SetRegistryString(L"Text", L"5");
  // 260 characters exceed the read buffer and give ERROR_MORE_DATA.
  SetRegistryString(L"Long", std::wstring(260, L'a'));
  EXPECT_EQ(Thrown([] { GetRegistryString(L"Number"); }, 29), std::make_pair(ERROR_INVALID_DATA, true));
  EXPECT_EQ(Thrown([] { GetRegistryDword(L"Text"); }, 29), std::make_pair(ERROR_INVALID_DATA, true));
  EXPECT_EQ(Thrown([] { GetRegistryString(L"Long"); }, 29), std::make_pair(ERROR_MORE_DATA, true));
  try {
    GetRegistryString(L"Number");
  } catch (const Win32Exception& error) {
    EXPECT_EQ(error.GetMessage(), L"code:13 The data is invalid. (registry.cpp - 29)");
  }
}

TEST(RegistryValuesTest, ExpandableTextIsReadUnexpandedAndUnterminatedTextIsRefused) {
  TempMachine machine;
  SetRegistryString(L"Any", L"");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKeyPath, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // The size is 11 characters: ten for %WINDIR%\x plus its NUL.
  ASSERT_EQ(RegSetValueExW(key, L"Expand", 0, REG_EXPAND_SZ, L"%WINDIR%\\x", 11 * sizeof(wchar_t)), ERROR_SUCCESS);
  // Exactly 260 characters without a NUL fill the buffer: they must not be read past its end.
  const std::wstring full(260, L'b');
  ASSERT_EQ(RegSetValueExW(key, L"Unterminated", 0, REG_SZ, full.data(), 260 * sizeof(wchar_t)), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(GetRegistryString(L"Expand"), L"%WINDIR%\\x");
  // The unterminated value is refused with ERROR_INVALID_DATA rather than the buffer-size code.
  EXPECT_EQ(Thrown([] { GetRegistryString(L"Unterminated"); }, 29), std::make_pair(ERROR_INVALID_DATA, true));
}

TEST(RegistryValuesTest, AValueWrittenByOneProgramIsReadByAnother) {
  TempMachine machine;
  // The child sets the value in its own process and exits with 0; the parent reads it only after
  // the child has ended, so the value must be stored outside the process.
  const pid_t child = ForkChild([] {
    SetRegistryString(L"SerialNumber", L"41");
    return 0;
  });
  ASSERT_EQ(WaitChild(child), 0);
  EXPECT_EQ(GetRegistryString(L"SerialNumber"), L"41");
}

}  // namespace
