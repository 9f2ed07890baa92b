#pragma once
// A temporary machine made by the machine tool's init, as an administrator makes one: its log
// file and configuration inside it, the spooler set up and the routing service registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_runner.h"
#include "support/temp_machine.h"

class ConsoleMachine {
 public:
  // With driveCElsewhere, drive C maps onto a folder that holds neither the programs nor the
  // machine, as on machines whose drive C is a folder of its own.
  explicit ConsoleMachine(bool driveCElsewhere = false) {
    std::vector<std::string> init{"init"};
    if (driveCElsewhere) init.insert(init.end(), {"--drive-c", machine_.Path("c")});
    const ProgramRun made = Tool(init);
    EXPECT_EQ(made.exitCode, 0) << made.err;
  }

  // Runs the machine tool on this machine with the arguments.
  ProgramRun Tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return RunProgram(std::move(arguments));
  }

  // Stops the routing service when a test left it running, so that it never outlives its machine.
  void StopServiceLeftRunning() const {
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  std::string Path(const std::string& relative) const { return machine_.Path(relative); }

 private:
  TempMachine machine_;
};
