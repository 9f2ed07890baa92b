// The shell's printer dialogs: what reaches the hook that a program with a user interface
// installs, and what fails without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/shell/printer_command.h"

namespace platform {
namespace {

// One call of the hook as it was recorded; comparing whole calls lets a test check the entire
// sequence with a single equality.
struct Call {
  HWND owner;
  unsigned action;
  std::wstring printer;

  bool operator==(const Call&) const = default;
};

class PrinterCommandTest : public ::testing::Test {
 protected:
  // Clearing the hook after each test keeps a recorder that captures this fixture from outliving
  // it and answering calls in later tests.
  void TearDown() override { SetPrinterDialogHook(nullptr); }

  // Replaces any hook already set, and every later call is appended to the same calls_, so a
  // second install keeps what the first one recorded.
  void InstallRecorder(BOOL answer) {
    SetPrinterDialogHook([this, answer](HWND owner, unsigned action, const std::wstring& printer) {
      calls_.push_back({owner, action, printer});
      return answer;
    });
  }

  std::vector<Call> calls_;
};

TEST_F(PrinterCommandTest, PropertiesAndPreferencesReachTheHookWithTheOwnerAndPrinter) {
  InstallRecorder(1);
  int window = 0;
  EXPECT_TRUE(SHInvokePrinterCommandW(&window, PRINTACTION_PROPERTIES, L"Office", L"ignored", 0));
  EXPECT_TRUE(SHInvokePrinterCommandW(&window, PRINTACTION_DOCUMENTDEFAULTS, L"Drafts", nullptr, 1));
  // The fourth argument and the last one reach the hook in no form: each recorded call holds only
  // the owner, the action and the printer.
  EXPECT_EQ(calls_, (std::vector<Call>{{&window, PRINTACTION_PROPERTIES, L"Office"},
                                       {&window, PRINTACTION_DOCUMENTDEFAULTS, L"Drafts"}}));

  // The hook's answer is the command's.
  InstallRecorder(0);
  EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, PRINTACTION_PROPERTIES, L"Office", nullptr, 0));
}

TEST_F(PrinterCommandTest, WithoutAHookOrAPrinterOrForAnotherActionNothingIsShown) {
  EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, PRINTACTION_PROPERTIES, L"Office", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

  InstallRecorder(1);
  // A null name and an empty one are refused alike, before the hook is asked.
  for (const wchar_t* printer : {static_cast<const wchar_t*>(nullptr), L""}) {
    EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, PRINTACTION_DOCUMENTDEFAULTS, printer, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  }
  // Each of these action numbers is refused with ERROR_NOT_SUPPORTED even though a hook is set.
  for (const unsigned action : {0u, 2u, 3u, 5u, 7u}) {
    EXPECT_FALSE(SHInvokePrinterCommandW(nullptr, action, L"Office", nullptr, 0)) << action;
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << action;
  }
  // None of the refused calls reached the hook.
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace platform
