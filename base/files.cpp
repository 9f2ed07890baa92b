#include "base/files.h"

#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/held_file.h"

FileDeleter::FileDeleter(const std::wstring& path) : path_(path), file_(platform::HoldFile(path)) {}

FileDeleter::~FileDeleter() { platform::DeleteHeldFile(path_, file_); }

bool FileExists(const std::wstring& path) {
  const platform::DWORD attributes = platform::GetFileAttributesW(path);
  return attributes != platform::INVALID_FILE_ATTRIBUTES && (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0;
}
