// Help, the program's path and version, opening with the shell, the 32-bit check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "base/exception.h"
#include "base/exeversioninfo.h"
#include "base/help.h"
#include "base/openurl.h"
#include "base/opsys.h"
#include "platform/files/path_map.h"
#include "platform/shell/html_help.h"
#include "support/temp_machine.h"
#include "support/version_file.h"

namespace {

// Gives the Windows form of this test program's path, read from /proc/self/exe. readlink adds no
// NUL, so the string is built from the length it returns, and a failed call gives empty text.
std::wstring OwnWindowsPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return platform::ToWindowsPath(std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0));
}

// Returns the message of an Exception thrown by the call; an exception of any other type passes
// through.
std::wstring MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& error) {
    return error.GetMessage();
  }
  return L"(no exception)";
}

class HelpTest : public ::testing::Test {
 protected:
  // Clears the hook so that it does not carry over into later tests.
  void TearDown() override { platform::SetHtmlHelpHook(nullptr); }
  TempMachine machine;
};

TEST_F(HelpTest, OpensTheHelpFileBesideTheProgram) {
  std::wstring file;
  std::uintptr_t context = 0;
  int window = 0;
  // The hook records the file and, only for HH_HELP_CONTEXT, the context id, and returns a
  // non-null window so that Show sees success.
  platform::SetHtmlHelpHook([&](platform::HWND, const std::wstring& path, unsigned command, std::uintptr_t data) {
    file = path;
    context = command == platform::HH_HELP_CONTEXT ? data : 0;
    return static_cast<platform::HWND>(&window);
  });
  Help().Show(nullptr, 145);
  const std::wstring program = OwnWindowsPath();
  // The help file is expected in the program's folder, which is everything before the last
  // backslash of its path.
  EXPECT_EQ(file, program.substr(0, program.rfind(L'\\')) + L"\\vl3_help.chm");
  EXPECT_EQ(context, 145u);
}

TEST_F(HelpTest, ReportsAMissingHelpWindow) {
  // With no hook set, no help window comes back, and Show throws with its own message and site.
  EXPECT_EQ(MessageOf([] { Help().Show(nullptr, 10); }), L"Problem launching help file (help.cpp-21)");
}

TEST(ExeVersionInfoTest, ReadsTheVersionParts) {
  TempMachine machine;
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root()));
  // Writes a file that carries major 3, minor 2 and build 145, which the getters below must
  // return.
  WriteVersionedFile(machine.Path("app"), 3, 2, 0, 145);
  const ExeVersionInfo info(L"C:\\app");
  EXPECT_EQ(info.GetMajor(), 3u);
  EXPECT_EQ(info.GetMinor(), 2u);
  EXPECT_EQ(info.GetBuild(), 145u);
  std::ofstream(machine.Path("plain")) << "text";
  // A file without version resources throws code 1813 when it is read.
  EXPECT_EQ(MessageOf([] { ExeVersionInfo(L"C:\\plain").GetBuild(); }),
            L"code:1813 The specified resource type cannot be found in the image file. (exeversioninfo.cpp - 42)");
}

TEST(ExeVersionInfoTest, TheRunningProgramHasTheProjectVersion) {
  TempMachine machine;
  EXPECT_EQ(GetExePath(), OwnWindowsPath());
  const ExeVersionInfo info(GetExePath());
  EXPECT_EQ(info.GetMajor(), static_cast<unsigned>(VELLORAN_VERSION_MAJOR));
  EXPECT_EQ(info.GetBuild(), static_cast<unsigned>(VELLORAN_VERSION_BUILD));
  // Drive C no longer holds the program: it is named on the whole-tree drive and still read.
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Path("c")));
  // rfind starting at position 0 only tests for a prefix, so this checks that the path now begins
  // with Z:\.
  EXPECT_EQ(GetExePath().rfind(L"Z:\\", 0), 0u);
  EXPECT_EQ(ExeVersionInfo(GetExePath()).GetBuild(), static_cast<unsigned>(VELLORAN_VERSION_BUILD));
}

TEST(OpenUrlTest, ThrowsWithTheShellsError) {
  TempMachine machine;
  ASSERT_TRUE(platform::SetDriveFolder(L'C', machine.Root()));
  // The shell's error code and text are kept, and the throw site is added to them.
  EXPECT_EQ(MessageOf([] { OpenUrl(L"C:\\missing.html"); }),
            L"code:2 The system cannot find the file specified. (openurl.cpp - 10)");
}

TEST(OpsysTest, NoThirtyTwoBitProcessOnThisSystem) { EXPECT_FALSE(IsWow64()); }

}  // namespace
