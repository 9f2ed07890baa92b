/*
 * Tests ProtectPasswordText and UnprotectPasswordText, with a machine key made for each test and
 * the log sent to vllog.txt in the TempMachine. Protected text must be upper-case hex pairs that
 * differ on every call yet read back to the same password. Text not in that form throws a
 * Win32Exception with the invalid-data code at the site the caller passes. After the machine key
 * is replaced, earlier text reads back as empty and a log line names the account; with the key
 * file removed, protection fails with NTE_BAD_KEYSET.
 */
#include "base/protected_password.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "base/exception.h"
#include "base/registry.h"
#include "platform/codepage.h"
#include "platform/crypto/machine_key.h"
#include "platform/files/path_map.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

// Every failure must name this site, the one passed in, and not the file that does the work.
constexpr ThrowSite kSite{7, L"caller.cpp"};

class ProtectedPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::MakeMachineKey());
    SetRegistryString(L"LogFile", platform::ToWindowsPath(machine_.Path("vllog.txt")));
  }

  std::string LogText() const { return ReadWholeFile(machine_.Path("vllog.txt")); }

  // The message of the exception the unprotect throws, or "" when it throws none.
  static std::wstring UnprotectFailure(const std::wstring& text) {
    try {
      UnprotectPasswordText(text, L"bob", kSite);
    } catch (const Win32Exception& e) {
      return e.GetMessage();
    }
    return L"";
  }

  TempMachine machine_;
};

TEST_F(ProtectedPasswordTest, PasswordsComeBackFromUpperCaseHexThatChangesOnEverySave) {
  // One or more pairs of upper-case hex digits, so even an empty password must yield at least one
  // pair.
  const std::wregex hex(L"([0-9A-F]{2})+");
  for (const std::wstring& password :
       {std::wstring(), std::wstring(L"p"), std::wstring(L"p\u00e4ss \u20ac\U0001F600"), std::wstring(200, L'x')}) {
    const std::wstring first = ProtectPasswordText(password, kSite);
    const std::wstring second = ProtectPasswordText(password, kSite);
    EXPECT_TRUE(std::regex_match(first, hex));
    EXPECT_NE(first, second);
    EXPECT_EQ(UnprotectPasswordText(first, L"bob", kSite), password);
    EXPECT_EQ(UnprotectPasswordText(second, L"bob", kSite), password);
  }
}

TEST_F(ProtectedPasswordTest, TextsThatAreNotTheStoredFormFailAtTheCallersSite) {
  const std::wstring stored = ProtectPasswordText(L"secret", kSite);
  std::wstring lower = stored;
  // Lower-case hex is refused, not read without regard to case.
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  std::wstring stray = stored;
  // A second digit: "G" wraps into the next sixteen, so the byte always changes (as a first
  // digit it wraps away whole and leaves a byte whose first digit was "0" as it was).
  stray[11] = L'G';
  // The texts refused here are lower case, a non-hex digit, an odd length from dropping the last
  // digit, text missing its first byte, and empty text.
  for (const std::wstring& text : {lower, stray, stored.substr(0, stored.size() - 1), stored.substr(2), std::wstring()})
    EXPECT_EQ(UnprotectFailure(text), L"code:13 The data is invalid. (caller.cpp - 7)") << text;
}

TEST_F(ProtectedPasswordTest, APasswordOfAnotherMachineReadsAsEmptyAndTheLogNamesTheAccount) {
  const std::wstring stored = ProtectPasswordText(L"secret", kSite);
  // Replacing the key file leaves stored text that the new key cannot open.
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  ASSERT_TRUE(platform::MakeMachineKey());
  // That text reads back as empty instead of throwing, and the log names the account passed in,
  // bob.
  EXPECT_EQ(UnprotectPasswordText(stored, L"bob", kSite), L"");
  EXPECT_NE(LogText().find("\"bob\" was protected on another machine"), std::string::npos) << LogText();
}

TEST_F(ProtectedPasswordTest, AMachineWithoutAKeyCannotProtect) {
  ASSERT_EQ(std::remove(platform::MachineKeyPath().c_str()), 0);
  try {
    ProtectPasswordText(L"secret", kSite);
    FAIL() << "no exception";
  } catch (const Win32Exception& e) {
    // With no key file the error code is NTE_BAD_KEYSET, and the message still names the caller's
    // site.
    EXPECT_EQ(e.GetErrorCode(), platform::NTE_BAD_KEYSET);
    EXPECT_NE(e.GetMessage().find(L"(caller.cpp - 7)"), std::wstring::npos);
  }
}

}  // namespace
