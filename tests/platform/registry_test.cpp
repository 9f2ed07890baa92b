/*
 * Exercises the registry calls against a throwaway machine: keys and value names match without
 * regard to case, values keep their type and byte size, and a read into a short buffer answers
 * ERROR_MORE_DATA with the size it needs. Each test's fixture creates kKey with read and write
 * access in SetUp and closes it in TearDown, and a handle allows only what it was opened for.
 * Forked children write through handles of their own to show that the store is shared between
 * processes. RegUpdateDword is shown to lose no update among concurrent writers, and
 * RegTransaction to undo its writes when its function fails or throws.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/temp_machine.h"

using namespace platform;

namespace {

// Relative to HKEY_LOCAL_MACHINE; SetUp expects to create it new, so each test must begin with a
// store that lacks it.
const wchar_t* const kKey = L"SOFTWARE\\Maker\\Product";

// A key created with full access, closed at the end of the test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  }
  void TearDown() override { RegCloseKey(key); }

  // The size is in bytes and counts the terminating NUL, in sizeof(wchar_t) steps: "value" goes in
  // as 6 * sizeof(wchar_t).
  LONG SetText(HKEY target, const std::wstring& name, const std::wstring& text) {
    return RegSetValueExW(target, name, 0, REG_SZ, text.c_str(),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  LONG SetDword(HKEY target, const std::wstring& name, DWORD value) {
    return RegSetValueExW(target, name, 0, REG_DWORD, &value, sizeof value);
  }

  TempMachine machine;
  HKEY key = nullptr;
};

TEST_F(RegistryTest, KeysAreCreatedOpenedAndComparedWithoutCase) {
  HKEY again = nullptr;
  DWORD disposition = 0;
  // Every component in another case still names the key from SetUp, so the disposition reports an
  // existing key.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"software\\MAKER\\product", 0, nullptr, 0, KEY_READ, nullptr, &again,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(SetText(key, L"Name", L"value"), ERROR_SUCCESS);
  wchar_t text[16];
  DWORD size = sizeof text;
  // The value was written through the other handle under another case of its name; both handles
  // reach the same key.
  EXPECT_EQ(RegQueryValueExW(again, L"NAME", nullptr, nullptr, text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, L"value");
  RegCloseKey(again);

  HKEY parent = nullptr;
  // Creating kKey also made its parent, which opens on its own.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Maker", 0, KEY_READ, &parent), ERROR_SUCCESS);
  RegCloseKey(parent);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Other", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // An empty component, from the doubled backslash, is refused as a bad path rather than reported
  // as missing.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\\\Maker", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  // Neither failed open handed back a handle that can be closed.
  EXPECT_EQ(RegCloseKey(missing), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndData) {
  ASSERT_EQ(SetDword(key, L"Count", 0xFFFFFFFFu), ERROR_SUCCESS);
  // Seven characters: the six of %TEMP% and the NUL.
  ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_EXPAND_SZ, L"%TEMP%", 7 * sizeof(wchar_t)), ERROR_SUCCESS);
  const unsigned char bytes[] = {0, 1, 2, 255};
  ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);

  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(key, L"count", nullptr, &type, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 0xFFFFFFFFu);

  wchar_t text[8];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, L"Path", nullptr, &type, text, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_STREQ(text, L"%TEMP%");  // never expanded
  // The size reported back is the one stored, NUL included.
  EXPECT_EQ(size, 7 * sizeof(wchar_t));

  unsigned char read[8];
  size = sizeof read;
  ASSERT_EQ(RegQueryValueExW(key, L"Blob", nullptr, &type, read, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(size, 4u);
  EXPECT_EQ(read[3], 255);

  ASSERT_EQ(SetText(key, L"COUNT", L"now text"), ERROR_SUCCESS);  // replaces, whatever the case
  // A null data pointer with size 0 asks for the type and the size alone: "now text" is 8
  // characters and a NUL, so 9 * sizeof(wchar_t).
  size = 0;
  ASSERT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 9 * sizeof(wchar_t));

  EXPECT_EQ(RegDeleteValueW(key, L"count"), ERROR_SUCCESS);
  // A second delete finds nothing, and neither does a query afterwards.
  EXPECT_EQ(RegDeleteValueW(key, L"count"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, &value, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BufferSizesAreBytesAndFitUtf16Units) {
  wchar_t buffer[260];
  // 259 characters and a NUL fill the 260 places exactly; 260 characters need 261 and overflow by
  // one.
  for (const std::size_t length : {259u, 260u}) {
    ASSERT_EQ(SetText(key, L"Text", std::wstring(length, L'a')), ERROR_SUCCESS);
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueExW(key, L"Text", nullptr, nullptr, buffer, &size);
    if (length == 259) {
      EXPECT_EQ(result, ERROR_SUCCESS);
      EXPECT_EQ(std::wstring(buffer), std::wstring(259, L'a'));
    } else {
      EXPECT_EQ(result, ERROR_MORE_DATA);
      // On ERROR_MORE_DATA the size in/out argument is overwritten.
      EXPECT_EQ(size, 261 * sizeof(wchar_t));  // the size it needs
    }
  }
  // A character beyond the basic plane takes two UTF-16 units, so 258 of them with one such
  // character and the NUL do not fit 260 places.
  ASSERT_EQ(SetText(key, L"Text", std::wstring(258, L'a') + L"\U0001F600"), ERROR_SUCCESS);
  DWORD size = sizeof buffer;
  // 258 + 2 units for the one character + 1 for the NUL = 261 units, one more than the buffer
  // holds.
  EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);

  DWORD value = 0;
  // Two bytes cannot hold the four-byte DWORD: the call fails and writes 4 back into size.
  size = 2;
  ASSERT_EQ(SetDword(key, L"Number", 7), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, L"Number", nullptr, nullptr, &value, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
}

TEST_F(RegistryTest, AccessFollowsHowTheKeyWasOpened) {
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &reader), ERROR_SUCCESS);
  // A handle opened with KEY_READ alone refuses writes, deletes and new child keys, although the
  // key exists and the fixture's handle may write.
  EXPECT_EQ(SetDword(reader, L"x", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, L"x"), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyExW(reader, L"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  EXPECT_EQ(SetDword(key, L"x", 1), ERROR_SUCCESS);
  // Two bytes of data cannot make a REG_DWORD, so the write is refused even through a handle that
  // may write.
  EXPECT_EQ(RegSetValueExW(key, L"bad", 0, REG_DWORD, "ab", 2), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValuesAreSharedBetweenProcesses) {
  // Setting key to null leaves TearDown nothing of the first machine to close.
  RegCloseKey(key);
  key = nullptr;
  // A fresh machine, so that the child opens the store before this process does.
  TempMachine shared;
  // The child creates the key and writes the value through its own handle; the lambda's result, 1
  // or 2 telling which step failed, is what WaitChild is expected to report as 0.
  const pid_t child = ForkChild([&] {
    HKEY childKey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &childKey, nullptr) != 0) return 1;
    return SetText(childKey, L"FromChild", L"hello") == ERROR_SUCCESS ? 0 : 2;
  });
  ASSERT_EQ(WaitChild(child), 0);
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &reader), ERROR_SUCCESS);
  wchar_t text[16];
  DWORD size = sizeof text;
  // Read in this process under a lowercase name, after the child has ended.
  EXPECT_EQ(RegQueryValueExW(reader, L"fromchild", nullptr, nullptr, text, &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, L"hello");
  RegCloseKey(reader);
}

TEST_F(RegistryTest, CountersLoseNoUpdateAcrossProcesses) {
  RegCloseKey(key);
  key = nullptr;
  TempMachine shared;
  // Three processes each add one 100 times through the same value; a final 300 means no update was
  // lost between them.
  constexpr int kChildren = 3;
  constexpr int kUpdates = 100;
  pid_t children[kChildren];
  for (auto& child : children) {
    child = ForkChild([] {
      HKEY counterKey = nullptr;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &counterKey, nullptr))
        return 1;
      for (int i = 0; i < kUpdates; ++i) {
        // A nonzero result ends the child with 2; the null last argument means the value stored is
        // not asked for.
        if (RegUpdateDword(
                counterKey, L"Counter", [](DWORD current) { return current + 1; }, nullptr))
          return 2;
      }
      return 0;
    });
  }
  for (const pid_t child : children) EXPECT_EQ(WaitChild(child), 0);
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &reader), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExW(reader, L"Counter", nullptr, nullptr, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(value, static_cast<DWORD>(kChildren * kUpdates));

  DWORD stored = 0;
  // Doubling 300 stores 600 and reports it through stored.
  EXPECT_EQ(RegUpdateDword(
                reader, L"Counter", [](DWORD current) { return current * 2; }, &stored),
            ERROR_SUCCESS);
  EXPECT_EQ(stored, static_cast<DWORD>(2 * kChildren * kUpdates));
  ASSERT_EQ(SetText(reader, L"Text", L"1"), ERROR_SUCCESS);
  // A text value cannot be updated as a DWORD, so the update fails with ERROR_INVALID_DATA.
  EXPECT_EQ(RegUpdateDword(
                reader, L"Text", [](DWORD current) { return current + 1; }, nullptr),
            ERROR_INVALID_DATA);
  RegCloseKey(reader);
}

TEST_F(RegistryTest, TransactionUndoesItsWritesOnFailure) {
  EXPECT_EQ(RegTransaction([&] {
              SetDword(key, L"Kept", 1);
              return static_cast<LONG>(ERROR_SUCCESS);
            }),
            ERROR_SUCCESS);
  // A nonzero result of the function is returned by RegTransaction, and the write made inside it
  // is undone.
  EXPECT_EQ(RegTransaction([&] {
              SetDword(key, L"Undone", 1);
              return static_cast<LONG>(ERROR_INVALID_DATA);
            }),
            ERROR_INVALID_DATA);
  // An exception passes through RegTransaction to the caller, and the write made before it is
  // undone too.
  EXPECT_THROW(RegTransaction([&]() -> LONG {
                 SetDword(key, L"Thrown", 1);
                 throw 42;
               }),
               int);
  // With null data only the presence of each value is checked.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, L"Kept", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, L"Undone", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, L"Thrown", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

}  // namespace
