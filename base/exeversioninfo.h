#pragma once
// The running program's path and the version record of a program file.
#include <string>

#include "platform/shell/version_info.h"

// The running program's full path. Throws Win32Exception when it cannot be found.
std::wstring GetExePath();

class ExeVersionInfo {
 public:
  explicit ExeVersionInfo(std::wstring path) : path_(std::move(path)) {}

  // The file's fixed version record. Throws Win32Exception when the file has none.
  platform::VS_FIXEDFILEINFO GetFixedFileInfo() const;
  // The first, second and fourth part of the file version; each reads the record again.
  unsigned GetMajor() const;
  unsigned GetMinor() const;
  unsigned GetBuild() const;

 private:
  std::wstring path_;
};
