// The running program's path and the version records of program files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/shell/module.h"
#include "platform/shell/version_info.h"
#include "support/temp_machine.h"
#include "support/version_file.h"

using namespace platform;

namespace {

// readlink writes no terminating NUL, so the count it returns bounds the string; a failure, which
// returns -1, gives an empty string.
std::string OwnPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool ReadVersion(const std::wstring& path, VS_FIXEDFILEINFO& info) {
  // Starts at 7 so that the check below shows the size query writes 0 into the handle and does not
  // just leave it as it was.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  EXPECT_EQ(handle, 0u);
  std::vector<unsigned char> block;
  // The handle from the size query is passed back, and the block must then be exactly the size
  // that query announced.
  if (!GetFileVersionInfoW(path, handle, block)) return false;
  EXPECT_EQ(block.size(), size);
  // The root query, a single backslash, asks for the fixed-size record; a nonzero answer means it
  // was found.
  return VerQueryValueW(block, L"\\", info) != 0;
}

TEST(ModuleTest, ProgramPathInWindowsForm) {
  TempMachine machine;
  std::wstring path;
  // A null module stands for the running program; the returned length must equal the length of the
  // string written.
  const DWORD length = GetModuleFileNameW(nullptr, path);
  ASSERT_NE(length, 0u);
  EXPECT_EQ(length, path.size());
  EXPECT_EQ(path, ToWindowsPath(OwnPath()));
  EXPECT_EQ(path.rfind(L"C:\\", 0), 0u);
  // This handle value names no loaded module, so the call fails with ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(8), path), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleTest, AProgramOutsideDriveCIsNamedOnTheWholeTreeDriveAndMapsBack) {
  TempMachine machine;
  // With drive C pointed at a fresh folder, the test program lies outside every drive but the
  // whole-tree one, so its path has to start with Z.
  ASSERT_TRUE(SetDriveFolder(L'C', machine.Path("c")));
  std::wstring path;
  ASSERT_NE(GetModuleFileNameW(nullptr, path), 0u);
  EXPECT_EQ(path.rfind(L"Z:\\", 0), 0u) << WideToUtf8(path);
  std::string native;
  // MapPath turns the Windows form back into the native path, which must match what readlink
  // reported.
  ASSERT_TRUE(MapPath(path, native));
  EXPECT_EQ(native, OwnPath());
  VS_FIXEDFILEINFO info;
  EXPECT_TRUE(ReadVersion(path, info));
  // The whole-tree drive is the system's own: it cannot be pointed elsewhere.
  EXPECT_FALSE(SetDriveFolder(L'z', machine.Path("z")));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(VersionInfoTest, EveryProgramCarriesTheProjectVersion) {
  TempMachine machine;
  std::wstring self;
  ASSERT_NE(GetModuleFileNameW(nullptr, self), 0u);
  VS_FIXEDFILEINFO info;
  ASSERT_TRUE(ReadVersion(self, info));
  EXPECT_EQ(info.dwSignature, VS_FFI_SIGNATURE);
  // The high word holds the major part and the low word the minor one; version 3.2, for example,
  // gives 0x00030002, as the next test checks.
  EXPECT_EQ(info.dwFileVersionMS, static_cast<DWORD>(VELLORAN_VERSION_MAJOR << 16 | VELLORAN_VERSION_MINOR));
  EXPECT_EQ(info.dwFileVersionLS, static_cast<DWORD>(VELLORAN_VERSION_PATCH << 16 | VELLORAN_VERSION_BUILD));
}

TEST(VersionInfoTest, ReadsTheRecordOfAnyFileAndRefusesFilesWithout) {
  TempMachine machine;
  ASSERT_TRUE(SetDriveFolder(L'C', machine.Root()));
  WriteVersionedFile(machine.Path("app"), 3, 2, 0, 145);
  VS_FIXEDFILEINFO info;
  ASSERT_TRUE(ReadVersion(L"C:\\app", info));
  EXPECT_EQ(info.dwFileVersionMS, 0x00030002u);
  EXPECT_EQ(info.dwFileVersionLS, 145u);

  std::ofstream(machine.Path("text")) << "no program";
  // The ELF magic with nothing after it is refused with the same error as a plain text file.
  std::ofstream(machine.Path("short"), std::ios::binary) << "\x7f"
                                                            "ELF";
  for (const wchar_t* path : {L"C:\\text", L"C:\\short"}) {
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeW(path, &handle), 0u) << path;
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND) << path;
  }
  DWORD handle = 0;
  // A path that does not exist fails with ERROR_FILE_NOT_FOUND, not with the resource error.
  EXPECT_EQ(GetFileVersionInfoSizeW(L"C:\\missing", &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  std::vector<unsigned char> block;
  ASSERT_TRUE(GetFileVersionInfoW(L"C:\\app", 0, block));
  // A query for the string table sub-block finds nothing in this file's block, although the fixed
  // record is there.
  EXPECT_FALSE(VerQueryValueW(block, L"\\StringFileInfo", info));
}

}  // namespace
