/*
 * Holds a file for deletion at the end of a scope, tests for a plain file, and maps a typed path
 * to a Windows path.
 */
#include "base/files.h"

#include "platform/codepage.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/held_file.h"
#include "platform/files/path_map.h"

FileDeleter::FileDeleter(const std::wstring& path) : path_(path), file_(platform::HoldFile(path)) {}

FileDeleter::~FileDeleter() { platform::DeleteHeldFile(path_, file_); }

bool FileExists(const std::wstring& path) {
  const platform::DWORD attributes = platform::GetFileAttributesW(path);
  return attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring TypedPathAsWindowsPath(const std::wstring& typed) {
  // Two slashes begin a UNC path ("//server/share").
  const bool native = !typed.empty() && typed[0] == L'/' && (typed.size() == 1 || typed[1] != L'/');
  return native ? platform::ToWindowsPath(platform::WideToUtf8(typed)) : typed;
}
