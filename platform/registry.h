#pragma once
// The registry: keys and typed values in the machine store, shared by every process of the
// machine. Key paths and value names compare without regard to ASCII case and keep the case
// they were first written in. Results are returned as Win32 codes, as the Reg calls do
// (ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA when a buffer is too small,
// ERROR_ACCESS_DENIED for an operation the key was not opened for).
//
// Sizes are in bytes as on Windows. For REG_SZ and REG_EXPAND_SZ the data is wide text stored
// as given (a caller stores the terminating NUL), and a buffer holds as many UTF-16 code units
// as it has wchar_t places: a 260-character buffer fits 259 characters and the NUL.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform {

struct SECURITY_ATTRIBUTES;

using HKEY = struct HKEY__*;
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Creates the key and every missing key above it, or opens it when it exists.
LONG RegCreateKeyExW(HKEY key, const std::wstring& subKey, DWORD reserved, const wchar_t* className, DWORD options,
                     DWORD desiredAccess, const SECURITY_ATTRIBUTES* securityAttributes, HKEY* result,
                     DWORD* disposition);
LONG RegOpenKeyExW(HKEY key, const std::wstring& subKey, DWORD options, DWORD desiredAccess, HKEY* result);

// With data null, reports the size (and type) only. When the data does not fit, fails with
// ERROR_MORE_DATA and sets dataSize to the size needed.
LONG RegQueryValueExW(HKEY key, const std::wstring& valueName, DWORD* reserved, DWORD* type, void* data,
                      DWORD* dataSize);
LONG RegSetValueExW(HKEY key, const std::wstring& valueName, DWORD reserved, DWORD type, const void* data,
                    DWORD dataSize);
LONG RegDeleteValueW(HKEY key, const std::wstring& valueName);
LONG RegCloseKey(HKEY key);

// Runs the work as one transaction of the store: the registry calls it makes on this thread
// see and change the store as one step, so a read-modify-write (a counter) loses no update to
// another thread or process. A non-zero result, or an exception, undoes the work's writes.
// Returns the work's result, or the store's code when the transaction cannot run.
LONG RegTransaction(const std::function<LONG()>& work);

// A REG_DWORD counter's read, change and write in one transaction: update gets the current
// value (0 when the value is missing) and returns the value to store, which is also written
// to newValue when given. A value of another type fails with ERROR_INVALID_DATA.
LONG RegUpdateDword(HKEY key, const std::wstring& valueName, const std::function<DWORD(DWORD current)>& update,
                    DWORD* newValue);

}  // namespace platform
