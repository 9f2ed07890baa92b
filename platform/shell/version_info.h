#pragma once
// File version records. Every program of the system carries its version (the project's
// VERSION, whose fourth number is the build number) in a record of its own section, which
// these calls read back from the file itself. A file without the record fails with
// ERROR_RESOURCE_TYPE_NOT_FOUND (1813).
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000u;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;  // major << 16 | minor
  DWORD dwFileVersionLS = 0;  // patch << 16 | build
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

// The size of the file's version block, or 0 with the last error. handle is set to 0.
DWORD GetFileVersionInfoSizeW(const std::wstring& path, DWORD* handle);
// Reads the version block into block (resized to the block's size).
BOOL GetFileVersionInfoW(const std::wstring& path, DWORD handle, std::vector<unsigned char>& block);
// The root block "\" gives the fixed record; any other block fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
BOOL VerQueryValueW(const std::vector<unsigned char>& block, const std::wstring& subBlock, VS_FIXEDFILEINFO& info);

// The name of the section that holds the record, and the record's form inside it: this
// marker, then the VS_FIXEDFILEINFO.
inline constexpr const char* kVersionSectionName = ".velloran_version";
inline constexpr char kVersionRecordMarker[16] = {'V', 'E', 'L', 'L', 'O', 'R', 'A', 'N',
                                                  '-', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};

}  // namespace platform
