// Holding printed jobs in the routing service end to end: a machine of the test's own, a virtual
// printer whose list is an Accumulate action with a Log Message child, the real service started
// by the machine tool, and files printed with the machine tool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/event.h"
#include "engine/accumulate/accumulate.h"
#include "engine/actions/log_message.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

using namespace std::chrono_literals;

const std::string kPrinter = "Held Printer";

class NoProgress : public IChangeProgress {
 public:
  void Update(int, const std::wstring&) override {}
};

class AccumulateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Tool({"init"}).exitCode, 0); }

  void TearDown() override {
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return RunProgram(std::move(arguments));
  }

  void Start() {
    EventLoadConfig().Reset();  // the set-up's saves are read by the start itself
    const ProgramRun start = Tool({"service", "start"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
  }

  void Print(const std::string& data, const std::string& pages, const std::string& document, const std::string& user) {
    const std::string path = machine_.Path("job.prn");
    std::ofstream(path, std::ios::binary) << data;
    const ProgramRun run = Tool({"print", kPrinter, path, "--pages", pages, "--document", document, "--user", user});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  std::string Log() const { return ReadWholeFile(machine_.Path("vllog.txt")); }

  std::size_t Count(const std::string& text) const {
    const std::string log = Log();
    std::size_t found = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  }

  bool WaitForLog(const std::string& text, std::size_t count = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (Count(text) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  // The printer's Accumulate action as the configuration file holds it.
  static std::shared_ptr<Accumulate> HeldBy(Settings& settings) {
    return std::dynamic_pointer_cast<Accumulate>(settings.ports.portList.at(0)->list.actions.At(0));
  }

  TempMachine machine_;
};

TEST_F(AccumulateServiceTest, PrintedJobsAreHeldAcrossARestartAndReleasedAsOneJobAfterTheTimeout) {
  auto accumulate = std::make_shared<Accumulate>();
  // Held while the trigger is off; switched on once the three jobs are in.
  accumulate->timeoutSeconds = 1;
  auto message = std::make_shared<LogMessage>();
  message->message = L"Released ?TP? pages, ?SI? bytes, last ?DN? by ?UN?";
  accumulate->actions.Add(message);
  Actions actions;
  actions.Add(accumulate);
  StepTransaction transaction;
  NoProgress progress;
  CreateVirtualPrinter(transaction, {platform::Utf8ToWide(kPrinter), L"Velloran PostScript", actions, L""}, progress);
  transaction.Commit();
  const std::string store = machine_.Path("raw/" + platform::WideToUtf8(accumulate->uid));

  Start();
  Print("first ", "1", "a.doc", "alice");
  Print("second ", "2", "b.doc", "bob");
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: ", 2));
  EXPECT_EQ(ReadWholeFile(store), "first second ");

  // The held jobs outlive the service.
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
  Start();
  Print("third", "3", "c.doc", "carol");
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: carol"));
  EXPECT_EQ(ReadWholeFile(store), "first second third");
  EXPECT_EQ(Count("Released"), 0u);

  Settings settings;
  settings.Load();
  HeldBy(settings)->timeoutTriggerEnabled = true;
  settings.Save();
  ASSERT_TRUE(WaitForLog("Released ")) << Log();
  EXPECT_EQ(Count(" Accumulate timeout\r\n"), 1u);
  EXPECT_EQ(Count(" Released 6 pages, 18 bytes, last c.doc by carol\r\n"), 1u) << Log();
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("raw")));

  // Nothing more is released, even when the listeners wake again.
  Print("fourth", "1", "d.doc", "dave");
  ASSERT_TRUE(WaitForLog("Released ", 2)) << Log();
  EXPECT_EQ(Count(" Released 1 pages, 6 bytes, last d.doc by dave\r\n"), 1u) << Log();
}

}  // namespace
