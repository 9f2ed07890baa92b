/*
 * Finds the running program's path and reads a file's fixed version record. Each failing step
 * throws a Win32Exception with the last error.
 */
#include "base/exeversioninfo.h"

#include <vector>

#include "base/exception.h"
#include "platform/shell/module.h"

namespace {
constexpr wchar_t kSource[] = L"exeversioninfo.cpp";
}  // namespace

std::wstring GetExePath() {
  std::wstring path;
  if (platform::GetModuleFileNameW(nullptr, path) == 0) throw Win32Exception(10, kSource);
  return path;
}

platform::VS_FIXEDFILEINFO ExeVersionInfo::GetFixedFileInfo() const {
  platform::DWORD handle = 0;
  if (platform::GetFileVersionInfoSizeW(path_, &handle) == 0) throw Win32Exception(42, kSource);
  std::vector<unsigned char> block;
  if (!platform::GetFileVersionInfoW(path_, handle, block)) throw Win32Exception(49, kSource);
  platform::VS_FIXEDFILEINFO info;
  if (!platform::VerQueryValueW(block, L"\\", info)) throw Win32Exception(57, kSource);
  return info;
}

unsigned ExeVersionInfo::GetMajor() const { return GetFixedFileInfo().dwFileVersionMS >> 16; }

unsigned ExeVersionInfo::GetMinor() const { return GetFixedFileInfo().dwFileVersionMS & 0xFFFF; }

unsigned ExeVersionInfo::GetBuild() const { return GetFixedFileInfo().dwFileVersionLS & 0xFFFF; }
