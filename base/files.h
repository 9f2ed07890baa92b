#pragma once
// A scope object that deletes a file, the file-exists test, and the path a typed path names.
#include <string>

#include "base/noncopyable.h"
#include "platform/unique_fd.h"

// It deletes the file that the path named when it was made, not whatever the path names at the
// end: a file moved away meanwhile, whose name another file has been given, is not the file.
class FileDeleter : public Noncopyable {
 public:
  explicit FileDeleter(const std::wstring& path);
  // Deletes the file while the path still names it; a failure is ignored.
  ~FileDeleter();

 private:
  std::wstring path_;
  platform::UniqueFd file_;
};

// True for an existing file; false for a folder or a missing path.
bool FileExists(const std::wstring& path);

// The Windows path of a path as an administrator types it: a path of this machine (one slash
// first, "/home/ann/job.prn") names that file, whatever folder drive C maps onto; any other text
// is a Windows path already and is returned as it is.
std::wstring TypedPathAsWindowsPath(const std::wstring& typed);
