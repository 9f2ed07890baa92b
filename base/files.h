#pragma once
// A scope object that deletes a file, and the file-exists test.
#include <string>

#include "base/noncopyable.h"

class FileDeleter : public Noncopyable {
 public:
  explicit FileDeleter(const std::wstring& path) : path_(path) {}
  // Deletes the file; a failure is ignored.
  ~FileDeleter();

 private:
  std::wstring path_;
};

// True for an existing file; false for a folder or a missing path.
bool FileExists(const std::wstring& path);
