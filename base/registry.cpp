#include "base/registry.h"

#include <cwchar>

#include "base/exception.h"

namespace {
constexpr wchar_t kSource[] = L"registry.cpp";
}  // namespace

using namespace platform;

namespace {

// Strings are read into a buffer of this many characters, the terminating NUL included.
constexpr std::size_t kStringBuffer = 260;

constexpr DWORD kReadWrite = KEY_READ | KEY_WRITE;

RegistryKey ProductKey(unsigned makerLine, unsigned productLine) {
  RegistryKey product;
  ProductKeyStep failed{};
  if (const LONG result = CreateProductKey(product, failed)) {
    throw Win32Exception(static_cast<DWORD>(result), failed == ProductKeyStep::kMaker ? makerLine : productLine,
                         kSource);
  }
  return product;
}

void ThrowUnlessReadable(LONG result) {
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    throw Win32Exception(static_cast<DWORD>(result), 29, kSource);
}

void ThrowUnlessWritten(LONG result) {
  if (result != ERROR_SUCCESS) throw Win32Exception(static_cast<DWORD>(result), 75, kSource);
}

}  // namespace

LONG CreateProductKey(RegistryKey& product, ProductKeyStep& failed) {
  failed = ProductKeyStep::kMaker;
  // The maker key is only made here, not kept open.
  if (const LONG result = RegistryKey().Create(kMakerKeyPath, kReadWrite)) return result;
  failed = ProductKeyStep::kProduct;
  return product.Create(kProductKeyPath, kReadWrite);
}

LONG ReadRegistryDword(HKEY key, const std::wstring& valueName, DWORD& value) {
  value = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof value;
  const LONG result = RegQueryValueExW(key, valueName, nullptr, &type, &value, &size);
  if (result == ERROR_SUCCESS && type != REG_DWORD) {
    value = 0;
    return ERROR_INVALID_DATA;
  }
  // A value of another, longer type does not fit the four bytes; it is still the wrong type.
  if (result == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
  return result;
}

LONG ReadRegistryString(HKEY key, const std::wstring& valueName, std::wstring& text) {
  wchar_t buffer[kStringBuffer] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof buffer;
  const LONG result = RegQueryValueExW(key, valueName, nullptr, &type, buffer, &size);
  if (result != ERROR_SUCCESS) {
    // The size query tells a longer text from a value of another type.
    if (result == ERROR_MORE_DATA &&
        RegQueryValueExW(key, valueName, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS && type != REG_SZ &&
        type != REG_EXPAND_SZ)
      return ERROR_INVALID_DATA;
    return result;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // Only the bytes the query returned hold the text; one without its NUL is refused rather
  // than read past.
  const std::size_t characters = size / sizeof(wchar_t);
  if (wmemchr(buffer, L'\0', characters) == nullptr) return ERROR_INVALID_DATA;
  text = buffer;
  return ERROR_SUCCESS;
}

LONG WriteRegistryDword(HKEY key, const std::wstring& valueName, DWORD value) {
  return RegSetValueExW(key, valueName, 0, REG_DWORD, &value, sizeof value);
}

LONG WriteRegistryString(HKEY key, const std::wstring& valueName, const std::wstring& text) {
  return RegSetValueExW(key, valueName, 0, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

DWORD GetRegistryDword(const std::wstring& valueName) {
  const RegistryKey key = ProductKey(15, 21);
  DWORD value = 0;
  ThrowUnlessReadable(ReadRegistryDword(key.Get(), valueName, value));
  return value;
}

std::wstring GetRegistryString(const std::wstring& valueName) {
  const RegistryKey key = ProductKey(15, 21);
  std::wstring text;
  ThrowUnlessReadable(ReadRegistryString(key.Get(), valueName, text));
  return text;
}

void SetRegistryDword(const std::wstring& valueName, DWORD value) {
  const RegistryKey key = ProductKey(63, 69);
  ThrowUnlessWritten(WriteRegistryDword(key.Get(), valueName, value));
}

void SetRegistryString(const std::wstring& valueName, const std::wstring& text) {
  const RegistryKey key = ProductKey(63, 69);
  ThrowUnlessWritten(WriteRegistryString(key.Get(), valueName, text));
}

void DeleteRegistryValue(const std::wstring& valueName) {
  const RegistryKey key = ProductKey(98, 104);
  RegDeleteValueW(key.Get(), valueName);
}
