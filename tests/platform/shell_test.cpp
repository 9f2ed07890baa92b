/*
 * Tests ShellExecuteW, which hands files and addresses to the desktop launcher found on PATH, and
 * HtmlHelpW, which opens help only through a hook the program installs. The fixture maps drive C
 * to the machine folder and replaces PATH with a bin folder inside it. There InstallLauncher
 * writes an xdg-open script that saves its arguments one per line and exits with a chosen code;
 * TearDown puts the old PATH back. A result above 32 means success, and a smaller one comes with
 * the reason in the last error.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/shell/html_help.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

using namespace platform;

namespace {

// A launcher of the test's own on PATH: it records its arguments and ends with the given code.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDriveFolder(L'C', machine.Root()));
    mkdir(machine.Path("bin").c_str(), 0755);
    // When PATH was unset, savedPath stays empty and TearDown sets PATH to an empty string.
    if (const char* path = std::getenv("PATH")) savedPath = path;
    setenv("PATH", machine.Path("bin").c_str(), 1);
    std::ofstream(machine.Path("doc.txt")) << "document";
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  void InstallLauncher(int exitCode) {
    const std::string launcher = machine.Path("bin/xdg-open");
    // Each run overwrites the file named arguments, so Arguments() shows only the latest call.
    std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << machine.Path("arguments") << "'\nexit "
                            << exitCode << "\n";
    chmod(launcher.c_str(), 0755);
  }
  std::string Arguments() { return ReadWholeFile(machine.Path("arguments")); }
  // ShellExecuteW answers with a handle-typed code; as an integer it can be compared with 32.
  static std::uintptr_t Open(const wchar_t* target, const wchar_t* verb = L"open") {
    return reinterpret_cast<std::uintptr_t>(ShellExecuteW(nullptr, verb, target, nullptr, nullptr, SW_SHOWNORMAL));
  }

  TempMachine machine;
  std::string savedPath;
};

TEST_F(ShellTest, HandsFilesAndAddressesToTheLauncher) {
  InstallLauncher(0);
  EXPECT_GT(Open(L"C:\\doc.txt"), 32u);
  // The Windows path reaches the launcher as the native path it maps to.
  EXPECT_EQ(Arguments(), machine.Path("doc.txt") + "\n");
  // A null verb acts as open, and the address passes unchanged, space included.
  EXPECT_GT(Open(L"https://example.org/a b?c=d", nullptr), 32u);
  EXPECT_EQ(Arguments(), "https://example.org/a b?c=d\n");
}

TEST_F(ShellTest, FailuresGiveSmallResultsAndTheLastError) {
  InstallLauncher(0);
  EXPECT_LE(Open(L"C:\\missing.txt"), 32u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_LE(Open(L"C:\\nofolder\\missing.txt"), 32u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_LE(Open(L"C:\\doc.txt", L"print"), 32u);
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  EXPECT_LE(Open(L"javascript:alert(1)"), 32u);  // no other schemes reach the desktop

  InstallLauncher(4);  // the launcher found nothing that opens the target
  EXPECT_LE(Open(L"C:\\doc.txt"), 32u);
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  // With no launcher on PATH the answer is the same as when the launcher finds nothing.
  std::remove(machine.Path("bin/xdg-open").c_str());
  EXPECT_LE(Open(L"C:\\doc.txt"), 32u);
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}

TEST(HtmlHelpTest, WithoutAHookNothingOpens) {
  // With no hook set, the call opens nothing and returns null.
  EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\x\\vl3_help.chm", HH_HELP_CONTEXT, 10), nullptr);
  int window = 0;
  std::wstring file;
  std::uintptr_t topic = 0;
  SetHtmlHelpHook([&](HWND, const std::wstring& path, unsigned command, std::uintptr_t data) -> HWND {
    file = path;
    // The data is recorded only for HH_HELP_CONTEXT, so topic shows the 145 passed with that
    // command.
    topic = command == HH_HELP_CONTEXT ? data : 0;
    return &window;
  });
  // The hook's window is what the call returns.
  EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\x\\vl3_help.chm", HH_HELP_CONTEXT, 145), &window);
  EXPECT_EQ(file, L"C:\\x\\vl3_help.chm");
  EXPECT_EQ(topic, 145u);
  // Clearing the hook leaves later tests without it.
  SetHtmlHelpHook(nullptr);
}

}  // namespace
