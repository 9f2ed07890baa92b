// The delivery actions on printed jobs, end to end: a virtual printer made as the console's New
// command makes it, the routing service started by the machine tool, files printed with the
// machine tool, and what each action delivers seen where it lands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/event.h"
#include "engine/changes/change_progress.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

using namespace std::chrono_literals;
// The action, not the test helper that runs a program and shares its name.
using RunProgramAction = class RunProgram;

const std::string kPrinter = "Delivery";

class NoProgress : public IChangeProgress {
 public:
  void Update(int, const std::wstring&) override {}
};

class DeliveryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Tool({"init"}).exitCode, 0); }
  void TearDown() override {
    if (Tool({"service", "status"}).out != "Stopped\n") Tool({"service", "stop"});
  }

  ProgramRun Tool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    return ::RunProgram(std::move(arguments));
  }

  // The virtual printer with the one action, and the service started on it.
  void ServePrinterWith(std::shared_ptr<IActionObject> action) {
    Actions actions;
    actions.children.push_back(std::move(action));
    StepTransaction transaction;
    NoProgress progress;
    CreateVirtualPrinter(transaction, {platform::Utf8ToWide(kPrinter), L"Velloran PostScript", std::move(actions), L""},
                         progress);
    transaction.Commit();
    EventLoadConfig().Reset();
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

  bool WaitForLog(const std::string& text) const {
    for (const auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      if (Read("vllog.txt").find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::wstring WindowsPath(const std::string& relative) const {
    return platform::ToWindowsPath(machine_.Path(relative));
  }

  TempMachine machine_;
};

TEST_F(DeliveryServiceTest, WriteFileWritesThePrintedJobWhereItsPathSays) {
  auto action = std::make_shared<WriteFileOut>();
  action->Path = WindowsPath("out") + L"\\?UN?\\?DN?.prn";
  ServePrinterWith(action);
  Print("printed bytes\r\n", {"--document", "Invoice 7", "--user", "clerk"});
  ASSERT_TRUE(WaitForLog("Writing to file://")) << Read("vllog.txt");
  // The spool file moves there (the action runs last), so it is whole once the job is done.
  for (const auto deadline = std::chrono::steady_clock::now() + 20s;
       Read("out/clerk/Invoice 7.prn") == "<missing>" && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(Read("out/clerk/Invoice 7.prn"), "printed bytes\r\n");
}

TEST_F(DeliveryServiceTest, ReprintSendsThePrintedJobToAnotherPrinterAsTheUserWhoPrinted) {
  auto action = std::make_shared<RePrint>();
  action->PrinterName = L"Office";
  ASSERT_EQ(Tool({"pause", "Office"}).exitCode, 0);  // so the new job can be looked at
  ServePrinterWith(action);
  Print("reprinted bytes", {"--user", "clerk", "--pages", "3", "--document", "Letter"});
  ASSERT_TRUE(WaitForLog("Reprinting to Office")) << Read("vllog.txt");
  std::string jobs;
  for (const auto deadline = std::chrono::steady_clock::now() + 20s;
       jobs.find("\tqueued") == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
    jobs = Tool({"jobs", "Office"}).out;
  }
  EXPECT_NE(jobs.find("\tLetter\tclerk\t3\t15\t"), std::string::npos) << jobs;

  ASSERT_EQ(Tool({"resume", "Office"}).exitCode, 0);
  std::string delivered;
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("ports/OFFICE%3A"))) {
    delivered = Read(std::filesystem::relative(entry.path(), machine_.Root()));
  }
  EXPECT_EQ(delivered, "reprinted bytes");
}

TEST_F(DeliveryServiceTest, RunProgramLogsWhatTheProgramSaysOfThePrintedJob) {
  const std::string script = machine_.Path("show.sh");
  std::ofstream(script) << "#!/bin/sh\necho \"program read: $(cat \"$1\") as $2\"\nexit 2\n";
  chmod(script.c_str(), 0755);
  auto action = std::make_shared<RunProgramAction>();
  action->Program = platform::ToWindowsPath(script);
  action->Parameters = L"\"?PF?\" ?DN?";
  action->StdOut = true;
  ServePrinterWith(action);
  Print("the job's data", {"--document", "two words"});
  ASSERT_TRUE(WaitForLog("program read: the job's data as two words")) << Read("vllog.txt");
  EXPECT_NE(Read("vllog.txt").find("Running external program: " + platform::WideToUtf8(action->Program)),
            std::string::npos);
}

}  // namespace
