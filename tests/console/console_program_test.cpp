// The console as an administrator starts it: the real program on this test's own X server, on a
// machine whose routing service runs, with no window manager and under one (openbox). It opens
// its main window and says nothing on its error output (no toolkit warnings about sizes it gave
// its controls).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console_machine.h"
#include "support/program_runner.h"

namespace {

// Whether the X server shows a window of that name, as xwininfo lists the window tree.
bool ShowsWindow(const std::string& name) {
  const ProgramRun tree = RunProgram({"/usr/bin/xwininfo", "-root", "-tree"});
  return tree.out.find("\"" + name + "\"") != std::string::npos;
}

// Starts the console, waits for its main window and its first layout, and ends it; what it
// printed on its error output.
ProgramRun StartAndEndTheConsole() {
  ConsoleMachine machine;
  EXPECT_EQ(machine.Tool({"service", "start"}).exitCode, 0);
  StartedProgram console({VELLORAN_CONSOLE_PROGRAM});
  bool shown = false;
  for (int i = 0; i < 300 && !shown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = ShowsWindow("Velloran Manager");
  }
  // Time for the window's first layout and paint, where size warnings are printed.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(console.Id(), SIGTERM);
  ProgramRun run = console.Wait();
  machine.StopServiceLeftRunning();
  EXPECT_TRUE(shown) << run.err;
  return run;
}

TEST(ConsoleProgramTest, OpensItsMainWindowWithoutAWarning) {
  if (access("/usr/bin/xwininfo", X_OK) != 0) GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
  EXPECT_EQ(StartAndEndTheConsole().err, "");
}

// A window manager that reports the size of its frames makes the toolkit hold a window back
// until it knows that size, and lay it out then.
TEST(ConsoleProgramTest, OpensItsMainWindowWithoutAWarningUnderAWindowManager) {
  if (access("/usr/bin/xwininfo", X_OK) != 0) GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
  if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
  StartedProgram windowManager({"/usr/bin/openbox", "--sm-disable"});
  bool managing = false;
  for (int i = 0; i < 200 && !managing; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    managing =
        RunProgram({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos;
  }
  ASSERT_TRUE(managing) << "openbox did not start on this display";
  EXPECT_EQ(StartAndEndTheConsole().err, "");
}

}  // namespace
