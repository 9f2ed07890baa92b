#pragma once
// A machine of the test's own with one virtual printer, made as the console's New command makes
// it, served by the routing service that the machine tool starts; files are printed to it with
// the machine tool and the service's log is read back.
#include <fstream>
#include <string>
#include <vector>

#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "service_machine.h"

class ServedPrinterTest : public ServiceMachineTest {
 protected:
  static constexpr const char* kPrinter = "Delivery";

  static Actions ActionsOf(std::vector<std::shared_ptr<IActionObject>> children) {
    Actions actions;
    actions.children = std::move(children);
    return actions;
  }

  // The virtual printer with its own actions (and the global After list), and the service
  // started on it.
  void ServePrinterWith(Actions own, Actions after = {}) {
    AddVirtualPrinter(kPrinter, std::move(own));
    if (!after.children.empty()) {
      Settings settings;
      settings.Load();
      settings.ports.after.actions = std::move(after);
      settings.Save();
    }
    StartService();
  }

  void Print(const std::string& data, std::vector<std::string> options = {}) const {
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << data;
    std::vector<std::string> arguments = {"print", kPrinter, path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramRun run = Tool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(WaitForJobsInHand());
  }

  std::string Read(const std::string& relative) const { return ReadWholeFile(machine_.Path(relative), "<missing>"); }

  std::wstring WindowsPath(const std::string& relative) const {
    return platform::ToWindowsPath(machine_.Path(relative));
  }
};
