#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/path_map.h"
#include "support/temp_machine.h"

extern char** environ;

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the machine tool on the test's machine and collects what it prints.
class MachineToolTest : public ::testing::Test {
 protected:
  ToolRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine.Root()});
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = scratch + "/out", err = scratch + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    ToolRun run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(child, &status, 0);
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
  }
  // The value as `reg get` prints it, without the line break.
  std::string Get(const std::string& name) {
    const ToolRun run = Tool({"reg", "get", name});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    return run.out.empty() ? run.out : run.out.substr(0, run.out.size() - 1);
  }
  std::string InWindowsForm(const std::string& relative) {
    std::string text;
    for (wchar_t c : platform::ToWindowsPath(machine.Path(relative))) text += static_cast<char>(c);
    return text;
  }

  TempMachine machine;
  std::string scratch = machine.Path("scratch");

  void SetUp() override { std::filesystem::create_directory(scratch); }
};

TEST_F(MachineToolTest, InitMakesTheMachineWithItsProductKey) {
  const ToolRun run = Tool({"init"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("pipe")));
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("raw")));
  EXPECT_EQ(Get("ConfigFile"), InWindowsForm("config.xml"));
  EXPECT_EQ(Get("LogFile"), InWindowsForm("vllog.txt"));
  EXPECT_EQ(Get("rawfolder"), InWindowsForm("raw"));
  EXPECT_EQ(Get("SerialNumber"), "0");
  EXPECT_EQ(InWindowsForm("raw").rfind("C:\\", 0), 0u);
}

TEST_F(MachineToolTest, InitOnAnExistingMachineChangesNothing) {
  ASSERT_EQ(Tool({"init"}).exitCode, 0);
  ASSERT_EQ(Tool({"reg", "set", "SerialNumber", "41"}).exitCode, 0);
  const ToolRun again = Tool({"init", "--drive-c", machine.Path("elsewhere")});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Get("SerialNumber"), "41");
  EXPECT_EQ(Get("ConfigFile"), InWindowsForm("config.xml"));
}

TEST_F(MachineToolTest, AFailedInitLeavesNoHalfMadeMachine) {
  // With drive C elsewhere the machine's own paths have no Windows form: the last step fails
  // after the drive step has run.
  const ToolRun failed = Tool({"init", "--drive-c", machine.Path("elsewhere")});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.err.find("outside drive C"), std::string::npos) << failed.err;
  const ToolRun noKey = Tool({"reg", "get", "ConfigFile"});
  EXPECT_EQ(noKey.exitCode, 1);
  EXPECT_EQ(noKey.out, "");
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

  const ToolRun missing = Tool({"reg", "get", "Greeting"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err, "");
  EXPECT_NE(Tool({"reg", "delete", "Greeting"}).exitCode, 0);
  for (const char* number : {"-1", "4294967296", "12x", ""}) {
    const ToolRun bad = Tool({"reg", "set", "--dword", "N", number});
    EXPECT_NE(bad.exitCode, 0) << number;
    EXPECT_NE(bad.err, "") << number;
  }
  EXPECT_EQ(Tool({"reg", "get"}).exitCode, 2);
}

TEST_F(MachineToolTest, VerbsNeedAMachine) {
  const ToolRun run = Tool({"reg", "get", "ConfigFile"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no machine"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(machine.Path("store.db")));
}

}  // namespace
