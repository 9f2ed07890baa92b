#include "base/files.h"

#include "platform/files/file.h"
#include "platform/files/file_system.h"

FileDeleter::~FileDeleter() { platform::DeleteFileW(path_); }

bool FileExists(const std::wstring& path) {
  const platform::DWORD attributes = platform::GetFileAttributesW(path);
  return attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0;
}
