#pragma once
// A machine of the test's own with one virtual printer, made as the console's New command makes
// it, served by the routing service that the machine tool starts; files are printed to it with
// the machine tool and the service's log is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/event.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

class ServedPrinterTest : public ::testing::Test {
 protected:
  static constexpr const char* kPrinter = "Delivery";

  void SetUp() override { ASSERT_EQ(Tool({"init"}).exitCode, 0); }
  void TearDown() override {
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return ::RunProgram(std::move(arguments));
  }

  static Actions ActionsOf(std::vector<std::shared_ptr<IActionObject>> children) {
    Actions actions;
    actions.children = std::move(children);
    return actions;
  }

  // The virtual printer with its own actions (and the global After list), and the service
  // started on it.
  void ServePrinterWith(Actions own, Actions after = {}) {
    class NoProgress : public IChangeProgress {
     public:
      void Update(int, const std::wstring&) override {}
    };
    StepTransaction transaction;
    NoProgress progress;
    CreateVirtualPrinter(transaction, {platform::Utf8ToWide(kPrinter), L"Velloran PostScript", std::move(own), L""},
                         progress);
    transaction.Commit();
    if (!after.children.empty()) {
      Settings settings;
      settings.Load();
      settings.ports.after.actions = std::move(after);
      settings.Save();
    }
    EventLoadConfig().Reset();  // the set-up's saves are read by the start itself
    const ProgramRun start = Tool({"service", "start"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
  }

  void Print(const std::string& data, std::vector<std::string> options = {}) const {
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << data;
    std::vector<std::string> arguments = {"print", kPrinter, path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramRun run = Tool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }

  std::string Read(const std::string& relative) const { return ReadWholeFile(machine_.Path(relative), "<missing>"); }
  std::string Log() const { return Read("vllog.txt"); }

  // Waits (up to 20 s) until the log holds the text the given number of times.
  bool WaitForLog(const std::string& text, std::size_t count = 1) const {
    using namespace std::chrono_literals;
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;; std::this_thread::sleep_for(20ms)) {
      const std::string log = Log();
      std::size_t found = 0;
      for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
      if (found >= count) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

  std::wstring WindowsPath(const std::string& relative) const {
    return platform::ToWindowsPath(machine_.Path(relative));
  }

  TempMachine machine_;
};
