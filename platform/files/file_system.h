#pragma once
// Files and folders by path: delete, move, copy, folders, attributes, temporary file names.
// Paths are Windows paths (mapped by MapPath); results and last errors are those of Windows.
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

struct SECURITY_ATTRIBUTES;

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;   // another file system: copy, then delete the source
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;  // returns once the move is on the disk

BOOL DeleteFileW(const std::wstring& path);
// Fails with ERROR_ALREADY_EXISTS when the new path exists; moves across file systems.
BOOL MoveFileW(const std::wstring& existingPath, const std::wstring& newPath);
// A file lent to the account the calling thread acts as (platform/accounts/file_loan.h) moves
// although its folder is closed to the account.
BOOL MoveFileExW(const std::wstring& existingPath, const std::wstring& newPath, DWORD flags);
// The copy appears whole or not at all. With failIfExists an existing new path fails with
// ERROR_FILE_EXISTS (80).
BOOL CopyFileW(const std::wstring& existingPath, const std::wstring& newPath, BOOL failIfExists);

// Replaces the file's contents (or makes the file) so that it is never seen half-written: the
// contents go to a new file in the same folder, reach the disk, and are renamed over the file,
// whose folder then reaches the disk too. A replaced file keeps its permissions; a new one is
// readable by its owner only. On failure the old file is as it was and no new file remains,
// except when only the last flush of the folder failed: the new contents are then in place
// but may not survive a crash.
BOOL ReplaceFileContents(const std::wstring& path, std::string_view contents);

// Flushes the folder that holds the path, so that a name made there survives a crash.
BOOL FlushFolderOf(const std::wstring& path);

// ERROR_ALREADY_EXISTS (183) when the path exists, ERROR_PATH_NOT_FOUND (3) when its parent
// does not.
BOOL CreateDirectoryW(const std::wstring& path, const SECURITY_ATTRIBUTES* securityAttributes);
BOOL RemoveDirectoryW(const std::wstring& path);

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE (with FILE_ATTRIBUTE_READONLY
// when nobody may write it) for anything else; INVALID_FILE_ATTRIBUTES with the last error.
DWORD GetFileAttributesW(const std::wstring& path);

// Makes "<folder>\<first three characters of prefix><hex number>.TMP". With unique 0 the
// number is chosen so that the file is new, and the empty file is created, readable and
// writable by its maker only; otherwise the name is only formed. Returns the number, 0 with the last error on failure
// (ERROR_DIRECTORY when the folder does not exist). An empty folder stands for the current folder.
unsigned GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix, unsigned unique,
                          std::wstring& tempFileName);

}  // namespace platform
