#pragma once
// One value of the product key at a time: each call opens (creating when missing) the maker
// key and the product key, does one operation and closes the keys again.
#include <string>

#include "base/registry_key.h"
#include "platform/registry.h"

// The maker key and the product key under HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* kMakerKeyPath = L"SOFTWARE\\Tamsery";
inline constexpr const wchar_t* kProductKeyPath = L"SOFTWARE\\Tamsery\\Velloran 3";

// Which key of CreateProductKey could not be made.
enum class ProductKeyStep { kMaker, kProduct };
// Creates (or opens) the maker key, then the product key, both for reading and writing, as
// every writer of the product key does: 0 with the product key held, or the registry's code
// and the step that failed.
platform::LONG CreateProductKey(RegistryKey& product, ProductKeyStep& failed);

// 0 when the value does not exist. Throws Win32Exception for any other failure.
platform::DWORD GetRegistryDword(const std::wstring& valueName);
// REG_SZ or REG_EXPAND_SZ (not expanded); empty when the value does not exist. Throws
// Win32Exception for another type, a text longer than 259 characters or any other failure.
std::wstring GetRegistryString(const std::wstring& valueName);

void SetRegistryDword(const std::wstring& valueName, platform::DWORD value);
// Stores the text with its terminating NUL.
void SetRegistryString(const std::wstring& valueName, const std::wstring& text);
// Deleting a value that does not exist is no error.
void DeleteRegistryValue(const std::wstring& valueName);

// The inner steps on an open key: the query's result, ERROR_INVALID_DATA (13) for a value of
// another type. A string must end in its NUL inside the 260-character buffer.
platform::LONG ReadRegistryDword(platform::HKEY key, const std::wstring& valueName, platform::DWORD& value);
platform::LONG ReadRegistryString(platform::HKEY key, const std::wstring& valueName, std::wstring& text);
platform::LONG WriteRegistryDword(platform::HKEY key, const std::wstring& valueName, platform::DWORD value);
platform::LONG WriteRegistryString(platform::HKEY key, const std::wstring& valueName, const std::wstring& text);
