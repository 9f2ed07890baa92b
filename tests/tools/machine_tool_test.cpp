#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/settings.h"
#include "platform/files/path_map.h"
#include "support/program_runner.h"
#include "support/temp_machine.h"
#include "support/whole_file.h"

namespace {

namespace fs = std::filesystem;

// Runs the machine tool on the test's machine and collects what it prints.
class MachineToolTest : public ::testing::Test {
 protected:
  ProgramRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine.Root()});
    return RunProgram(std::move(args));
  }
  // The value as `reg get` prints it, without the line break.
  std::string Get(const std::string& name) {
    const ProgramRun run = Tool({"reg", "get", name});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    return run.out.empty() ? run.out : run.out.substr(0, run.out.size() - 1);
  }
  std::string InWindowsForm(const std::string& relative) {
    std::string text;
    for (wchar_t c : platform::ToWindowsPath(machine.Path(relative))) text += static_cast<char>(c);
    return text;
  }

  TempMachine machine;
};

TEST_F(MachineToolTest, HelpIsAnAnswerAndAnUnknownVerbAMistake) {
  const ProgramRun help = Tool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: velloran-machine [--root DIR] VERB ...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("  service start"), std::string::npos) << help.out;
  const ProgramRun unknown = Tool({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.out.empty());
  EXPECT_EQ(unknown.err.rfind("usage: velloran-machine", 0), 0u) << unknown.err;
}

TEST_F(MachineToolTest, InitMakesTheMachineWithItsProductKey) {
  const ProgramRun run = Tool({"init"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("pipe")));
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("raw")));
  // The jobs' data that the service takes in is for administrators only.
  EXPECT_EQ(std::filesystem::status(machine.Path("raw")).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(Get("ConfigFile"), InWindowsForm("config.xml"));
  EXPECT_EQ(Get("LogFile"), InWindowsForm("vllog.txt"));
  EXPECT_EQ(Get("rawfolder"), InWindowsForm("raw"));
  EXPECT_EQ(Get("SerialNumber"), "0");
  EXPECT_EQ(InWindowsForm("raw").rfind("C:\\", 0), 0u);
  // Protected passwords need the machine key, which only its owner may read.
  EXPECT_EQ(std::filesystem::file_size(machine.Path("keys/machine.key")), 32u);
  EXPECT_EQ(std::filesystem::status(machine.Path("keys/machine.key")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(machine.Path("keys")).permissions(), fs::perms::owner_all);
  // Accounts log on through the machine's own PAM service, which checks the system's accounts.
  const std::string service = ReadWholeFile(machine.Path("pam.d/velloran"));
  EXPECT_NE(service.find("auth     required   pam_unix.so"), std::string::npos) << service;
  // The service's first load finds an empty configuration rather than no file.
  std::unique_ptr<Settings> settings;
  ASSERT_NO_THROW(settings = LoadSettings());
  EXPECT_TRUE(settings->ports.portList.empty());
}

TEST_F(MachineToolTest, InitOnAnExistingMachineChangesNothing) {
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  ASSERT_EQ(Tool({"reg", "set", "SerialNumber", "41"}).exitCode, 0);
  const ProgramRun again = Tool({"init", "--drive-c", machine.Path("elsewhere")});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Get("SerialNumber"), "41");
  EXPECT_EQ(Get("ConfigFile"), InWindowsForm("config.xml"));
}

TEST_F(MachineToolTest, AFailedInitLeavesNoHalfMadeMachine) {
  // A folder where the configuration file belongs: the last step fails after the drive and
  // product-key steps have run.
  std::filesystem::create_directories(machine.Path("config.xml/in the way"));
  const ProgramRun failed = Tool({"init", "--drive-c", machine.Path("elsewhere")});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.err.find("configuration file"), std::string::npos) << failed.err;
  const ProgramRun noKey = Tool({"reg", "get", "ConfigFile"});
  EXPECT_EQ(noKey.exitCode, 1);
  EXPECT_EQ(noKey.out, "");
  EXPECT_EQ(noKey.err, "velloran-machine: the machine at " + machine.Root() +
                           " is not made whole: its init did not finish (finish it with: velloran-machine init)\n");
  std::filesystem::remove_all(machine.Path("config.xml"));
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  EXPECT_EQ(Get("ConfigFile"), InWindowsForm("config.xml"));  // drive C is "/" again
}

TEST_F(MachineToolTest, RegVerbsReadWriteAndDeleteValues) {
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  ASSERT_EQ(Tool({"reg", "set", "Greeting", "gr\xC3\xBC\xC3\x9F dich"}).exitCode, 0);
  EXPECT_EQ(Get("greeting"), "gr\xC3\xBC\xC3\x9F dich");
  ASSERT_EQ(Tool({"reg", "set", "--dword", "{A1}", "4294967295"}).exitCode, 0);
  EXPECT_EQ(Get("{a1}"), "4294967295");
  ASSERT_EQ(Tool({"reg", "delete", "Greeting"}).exitCode, 0);

  const ProgramRun missing = Tool({"reg", "get", "Greeting"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err, "");
  EXPECT_NE(Tool({"reg", "delete", "Greeting"}).exitCode, 0);
  for (const char* number : {"-1", "4294967296", "12x", "", " 12", "+12", "0x10", "1e3", "12 "}) {
    const ProgramRun bad = Tool({"reg", "set", "--dword", "N", number});
    EXPECT_NE(bad.exitCode, 0) << number;
    EXPECT_NE(bad.err, "") << number;
  }
  EXPECT_EQ(Tool({"reg", "get"}).exitCode, 2);
  // A name echoed in a message cannot make it say more than one line.
  EXPECT_EQ(Tool({"reg", "get", "Two\nlines\t"}).err, "velloran-machine: no value Two\\nlines\\t\n");
}

// A process that ends writes the store's log back into the store: a log left behind would grow
// with every command, and every later command would read it all back. Its file is kept, empty.
TEST_F(MachineToolTest, CommandsLeaveNoStoreLogBehind) {
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Tool({"add-port", "P" + std::to_string(i) + ":"}).exitCode, 0);
  std::error_code missing;
  EXPECT_EQ(fs::file_size(machine.Path("store.db-wal"), missing), 0u);
  EXPECT_FALSE(missing) << "the store's log file is kept";
  EXPECT_NE(Tool({"ports"}).out.find("\nP19:\t"), std::string::npos);
}

// An empty root is refused rather than taken as the system's machine.
TEST_F(MachineToolTest, EmptyRootIsRefused) {
  for (const char* verb : {"init", "printers"}) {
    const ProgramRun run = RunProgram({VELLORAN_MACHINE_TOOL, "--root", "", verb});
    EXPECT_EQ(run.exitCode, 2) << verb;
    EXPECT_EQ(run.err, "velloran-machine: --root needs a folder\n") << verb;
    EXPECT_EQ(run.out, "") << verb;
  }
}

// A root given relative to the folder the tool runs in names the same machine for every verb,
// also for the service, which the tool starts to run in another folder.
TEST_F(MachineToolTest, ARelativeRootServesEveryVerbTheService) {
  const fs::path root(machine.Root());
  const fs::path before = fs::current_path();
  fs::current_path(root.parent_path());
  const auto tool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", root.filename().string()});
    return RunProgram(std::move(args));
  };
  const ProgramRun init = tool({"init"});
  const ProgramRun start = tool({"service", "start"});
  const ProgramRun status = tool({"service", "status"});
  const ProgramRun stop = tool({"service", "stop"});
  fs::current_path(before);
  EXPECT_EQ(init.exitCode, 0) << init.err;
  EXPECT_EQ(start.exitCode, 0) << start.err;
  EXPECT_EQ(status.out, "Running\n") << status.err;
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_EQ(Tool({"service", "status"}).out, "Stopped\n");
}

TEST_F(MachineToolTest, VerbsNeedAMachine) {
  const ProgramRun run = Tool({"reg", "get", "ConfigFile"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no machine"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(machine.Path("store.db")));
}

}  // namespace
