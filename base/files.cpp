#include "base/files.h"

#include "platform/file.h"
#include "platform/file_system.h"

FileDeleter::~FileDeleter() { platform::DeleteFileW(path_); }

bool FileExists(const std::wstring& path) {
  const platform::DWORD attributes = platform::GetFileAttributesW(path);
  return attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0;
}
