// The machine tool's printer verbs and its spooler init step, run as a user runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/printing/json.h"
#include "support/child_process.h"
#include "support/port_reader.h"
#include "support/print_spooler.h"
#include "support/temp_machine.h"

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

class PrinterVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(machine_.Path("scratch"));
    const ToolRun init = Tool({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }

  ToolRun Tool(std::vector<std::string> args) {
    const pid_t child = StartTool(std::move(args));
    return {WaitChild(child), Slurp(machine_.Path("scratch/out")), Slurp(machine_.Path("scratch/err"))};
  }

  // Starts the tool; its output goes to scratch/out and scratch/err.
  pid_t StartTool(std::vector<std::string> args) {
    args.insert(args.begin(), {VELLORAN_MACHINE_TOOL, "--root", machine_.Root()});
    const std::string out = machine_.Path("scratch/out"), err = machine_.Path("scratch/err");
    // Made before the fork: the child runs only what is safe beside the parent's threads.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return ForkChild([&] {
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      execv(argv[0], argv.data());
      return 127;
    });
  }

  std::string WriteInput(const std::string& content) {
    const std::string path = machine_.Path("scratch/input.prn");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  TempMachine machine_;
};

TEST_F(PrinterVerbsTest, InitInstallsTheDriversThatTheShippedFileDescribes) {
  const ToolRun run = Tool({"drivers"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Name\tVersion\tDependent files\n"
            "Velloran Text\t3\t\n"
            "Velloran PostScript\t3\t\n"
            "Velloran XPS\t4\tPipelineConfig.xml\n"
            "Velloran PDF\t3\t\n");
  const std::string tool = VELLORAN_MACHINE_TOOL;
  const auto file = std::dynamic_pointer_cast<JSONObject>(
      ReadJSON(Slurp(tool.substr(0, tool.rfind('/')) + "/drivers.json")));
  ASSERT_NE(file, nullptr);
  std::set<std::string> described;
  for (const auto& member : file->GetMembers()) described.insert(member.first);
  EXPECT_EQ(described,
            (std::set<std::string>{"Velloran Text", "Velloran PostScript", "Velloran XPS", "Velloran PDF"}));

  EXPECT_EQ(Tool({"ports"}).out, "Name\tMonitor\nFILE:\tLocal Monitor\n");
}

TEST_F(PrinterVerbsTest, PrintSendsTheFileToThePrintersPort) {
  test_spooler::AddPrinter(L"Office", L"FILE:", L"Velloran Text");
  EXPECT_EQ(Tool({"printers"}).out, "Name\tPort\tDriver\tJobs\nOffice\tFILE:\tVelloran Text\t0\n");

  const std::string content(70000, 'r');
  const ToolRun run = Tool({"print", "Office", WriteInput(content), "--document", "Report"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "printed job 1 on Office (70000 bytes)\n");
  EXPECT_EQ(Slurp(machine_.Path("ports/FILE%3A/1.prn")), content);
  EXPECT_EQ(Tool({"jobs", "Office"}).out, "Id\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n");
}

TEST_F(PrinterVerbsTest, JobThatItsPortRefusesStaysListedWithItsReason) {
  const std::wstring port = L"\\\\.\\pipe\\com.velloran.port\\V";
  test_spooler::AddPort(port);
  test_spooler::AddPrinter(L"V", port, L"Velloran PDF");
  const ToolRun run = Tool({"print", "V", WriteInput("data")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "velloran-machine: job 1 stays in the queue of V: No program serves port "
            "\\\\.\\pipe\\com.velloran.port\\V: nothing reads its pipe.\n");

  const ToolRun jobs = Tool({"jobs", "V"});
  ASSERT_EQ(jobs.exitCode, 0) << jobs.err;
  EXPECT_NE(jobs.out.find("\n1\t" + machine_.Path("scratch/input.prn") + "\t"), std::string::npos) << jobs.out;
  EXPECT_NE(jobs.out.find("\t1\t4\t"), std::string::npos) << jobs.out;
  EXPECT_NE(jobs.out.find(" UTC\terror: No program serves port"), std::string::npos) << jobs.out;
}

// A job whose printing program dies while the job goes to its port can be resumed or cancelled.
TEST_F(PrinterVerbsTest, DeliveryCutShortReadsAsFailed) {
  const std::wstring port = L"\\\\.\\pipe\\com.velloran.port\\V";
  test_spooler::AddPort(port);
  test_spooler::AddPrinter(L"V", port, L"Velloran PDF");
  const std::string input = WriteInput("data");
  {
    HoldingReader reader(port);
    const pid_t printing = StartTool({"print", "V", input});
    reader.WaitUntilRead();
    kill(printing, SIGKILL);
    WaitChild(printing);
  }
  const auto jobs = test_spooler::Jobs(L"V");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Status, platform::JOB_STATUS_ERROR);
  EXPECT_EQ(jobs[0].pStatus, L"The job's delivery to its port was interrupted.");
  EXPECT_NE(Tool({"jobs", "V"}).out.find("\terror: The job's delivery to its port was interrupted.\n"),
            std::string::npos);
}

TEST_F(PrinterVerbsTest, MistakesAreReportedClearly) {
  EXPECT_EQ(Tool({"print", "Missing", WriteInput("x")}).err,
            "velloran-machine: cannot open the printer Missing: The printer name is invalid. (1801)\n");
  EXPECT_EQ(Tool({"print", "Missing", machine_.Path("scratch/none")}).err,
            "velloran-machine: cannot read " + machine_.Path("scratch/none") + "\n");
  const ToolRun usage = Tool({"print", "Missing"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.err, "velloran-machine: usage: velloran-machine print PRINTER FILE [--document NAME]\n");
  EXPECT_EQ(Tool({"jobs"}).exitCode, 2);
}

}  // namespace
