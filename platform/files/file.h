#pragma once
// Files: CreateFileW opens a file (or the client end of a pipe) as an IoObject, so ReadFile,
// WriteFile and FlushFileBuffers of io.h work on it. Windows paths are mapped by MapPath; the
// Windows dispositions, results and last errors are kept. Share modes are accepted and not
// enforced: nothing in the program relies on a sharing violation.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/io.h"
#include "platform/win_types.h"

namespace platform {

struct SECURITY_ATTRIBUTES;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;
constexpr DWORD FILE_APPEND_DATA = 0x0004;  // alone: every write goes to the end of the file

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;     // fails with ERROR_FILE_EXISTS (80) when the file exists
constexpr DWORD CREATE_ALWAYS = 2;  // truncates an existing file; last error 183 then, else 0
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;        // last error 183 when the file existed, else 0
constexpr DWORD TRUNCATE_EXISTING = 5;  // needs GENERIC_WRITE

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

struct LARGE_INTEGER {
  std::int64_t QuadPart = 0;
};

// INVALID_HANDLE_VALUE with the last error on failure. A pipe path opens the pipe's client end.
// A file it creates is open to other accounts as the umask allows, unless the security
// attributes keep them out: then it is its owner's alone (an existing file keeps its mode).
HANDLE CreateFileW(const std::wstring& path, DWORD desiredAccess, DWORD shareMode,
                   const SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                   HANDLE templateFile);

// Returns the low part of the new position and writes the high part through distanceHigh
// (which, when given, also supplies the high part of the distance). On failure
// INVALID_SET_FILE_POINTER with the last error; on success the last error is 0, so a position
// whose low part is 0xFFFFFFFF can be told apart.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// The times of the open file; a null pointer skips that time. Linux records no creation time:
// the time of the last change of the file's status stands in for it.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// Takes every permission of the file's group and of others away, for a file that only its
// owner (the machine's administrators) may read; one that gives them none is left alone.
// narrowed, when given, tells whether there was something to take away.
BOOL KeepFileToItsOwner(HANDLE file, bool* narrowed = nullptr);

// Whether the path names the open file itself now: false when it names another file (one moved
// or made there since the file was opened) or none.
bool PathNamesOpenFile(const std::wstring& path, HANDLE file);

}  // namespace platform
