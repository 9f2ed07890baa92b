// Printing to a virtual printer end to end: a machine of the test's own, a virtual printer made
// as the console's New command makes it, the routing service (with a probe action that logs
// each job it sees) started by the machine tool, and files printed with the machine tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/ntservice.h"
#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "platform/shell/printer_command.h"
#include "platform/spooler/spooler.h"
#include "platform/spooler/test_page.h"
#include "platform/store.h"
#include "service_machine.h"
#include "support/print_spooler.h"
#include "tests/probe_service/service_probe.h"

namespace {

using namespace std::chrono_literals;

const std::string kPrinter = "My Virtual Printer";

std::shared_ptr<ServiceProbe> Probe(const std::wstring& label, std::int32_t pause = 0) {
  return std::make_shared<ServiceProbe>(label, pause);
}

class JobIntakeServiceTest : public ServiceMachineTest {
 protected:
  void SetUp() override {
    ServiceMachineTest::SetUp();
    if (HasFatalFailure()) return;
    UseProbeService();
    Settings settings;
    settings.Load();
    settings.ports.before.actions.children.push_back(Probe(L"before"));
    settings.ports.after.actions.children.push_back(Probe(L"after"));
    settings.Save();
  }

  static Actions ActionsOf(std::shared_ptr<IActionObject> action) {
    Actions actions;
    actions.children.push_back(std::move(action));
    return actions;
  }

  std::string WriteFile(const std::string& name, const std::string& data) {
    const std::string path = machine_.Path(name);
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }

  // Prints the data and returns the job's id from what the tool says.
  unsigned Print(const std::string& printer, const std::string& data, std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {"print", printer, WriteFile("job.prn", data)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramRun run = Tool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(WaitForJobsInHand());
    std::smatch id;
    return std::regex_search(run.out, id, std::regex("printed job (\\d+)")) ? std::stoul(id[1]) : 0;
  }

  // The text after "Probe " of every probe line of the log, in order.
  std::vector<std::string> ProbeRuns() const {
    std::vector<std::string> runs;
    const std::string log = Log();
    const std::regex line("Probe (.*)\r\n");
    for (auto match = std::sregex_iterator(log.begin(), log.end(), line); match != std::sregex_iterator(); ++match) {
      runs.push_back((*match)[1]);
    }
    return runs;
  }

  // How many threads the process runs now.
  static std::size_t Threads(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Threads:", 0) == 0) return std::stoul(line.substr(8));
    }
    return 0;
  }

  bool RawFolderEmpty() const { return std::filesystem::is_empty(machine_.Path("raw")); }

  // Serves the printer with its own action holding each job for 1.5 s, and prints a job to it;
  // returns the printing program once the job's own action runs.
  std::unique_ptr<StartedProgram> PrintSlowJob() {
    AddVirtualPrinter(kPrinter, ActionsOf(Probe(L"own", 1500)));
    StartService();
    auto printing = std::make_unique<StartedProgram>(std::vector<std::string>{
        VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "print", kPrinter, WriteFile("slow.prn", "slow")});
    EXPECT_TRUE(WaitForLog("Probe own ran"));
    return printing;
  }
};

// Jobs that wait for their port hold no thread of the service each: a backlog that the service
// sends again at once (the process that was to send it ended), one job after the other as the
// port takes them, keeps its threads at a few, and every job is delivered once.
TEST_F(JobIntakeServiceTest, JobsWaitingForTheirPortHoldFewThreadsOfTheService) {
  constexpr int kJobs = 150;
  AddVirtualPrinter(kPrinter, ActionsOf(Probe(L"own", 20)));
  StartService();
  const pid_t service = ServicePid();
  ASSERT_GT(service, 0);
  ASSERT_EQ(Tool({"pause", kPrinter}).exitCode, 0);
  const platform::HANDLE printer = test_spooler::Open(platform::Utf8ToWide(kPrinter));
  for (int job = 0; job < kJobs; ++job) {
    ASSERT_NE(test_spooler::StartJob(printer, "waiting"), 0u);
    ASSERT_TRUE(platform::EndDocPrinter(printer));
  }
  platform::ClosePrinter(printer);
  const std::size_t atRest = Threads(service);
  // A resume killed once it has sent a job leaves the others to the service, each due now.
  {
    StartedProgram resume({VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "resume", kPrinter});
    ASSERT_TRUE(WaitForLog("Probe own ran"));
    kill(resume.Id(), SIGKILL);
    resume.Wait();
  }

  std::size_t most = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + 60s;
       LogCount("Probe own ran") < kJobs && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    most = std::max(most, Threads(service));
  }
  EXPECT_EQ(LogCount("Probe own ran"), static_cast<std::size_t>(kJobs)) << Log();
  EXPECT_LE(most, atRest + 12) << "threads at rest: " << atRest;
  EXPECT_TRUE(test_spooler::Jobs(platform::Utf8ToWide(kPrinter)).empty());
}

TEST_F(JobIntakeServiceTest, APrintedJobRunsBeforeOwnAndAfterInTheServiceWithItsFields) {
  AddVirtualPrinter(kPrinter, ActionsOf(Probe(L"own")));
  StartService();

  Print(kPrinter, "");  // a connection that delivers no byte runs nothing
  const unsigned id = Print(kPrinter, "hello world",
                            {"--pages", "0", "--copies", "3", "--color", "--duplex", "2", "--document", "?Doc? $(id)"});
  const std::string fields = "ID=" + std::to_string(id) + " Size=11 TotalPages=1 Copies=3 Color=1 Duplex=1";
  EXPECT_EQ(ProbeRuns(), (std::vector<std::string>{
                             "before ran: " + fields + " Last=0 SpoolFile=present Document=?Doc? $(id)",
                             "own ran: " + fields + " Last=0 SpoolFile=present Document=?Doc? $(id)",
                             "after ran: " + fields + " Last=1 SpoolFile=present Document=?Doc? $(id)",
                         }));
  // With the printer's own settings: one copy, colour, one-sided.
  const unsigned plain = Print(kPrinter, "plain");
  ASSERT_EQ(ProbeRuns().size(), 6u);
  EXPECT_NE(ProbeRuns().back().find("ID=" + std::to_string(plain) + " Size=5 TotalPages=1 Copies=1 Color=1 Duplex=0"),
            std::string::npos)
      << ProbeRuns().back();
  EXPECT_TRUE(RawFolderEmpty());
  EXPECT_EQ(Tool({"jobs", kPrinter}).out.find("printing"), std::string::npos);
}

// Started from a shell with the usual soft limit of descriptors, far too low for its ports, the
// service takes its hard limit and serves every printer.
TEST_F(JobIntakeServiceTest, ServesMorePrintersThanTheSoftDescriptorLimitOfItsStarter) {
  constexpr int kPrinters = 40;  // some 9 descriptors each
  for (int i = 0; i < kPrinters; ++i) AddVirtualPrinter("Printer " + std::to_string(i), ActionsOf(Probe(L"own")));
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 1024) GTEST_SKIP() << "the hard limit is below 1,024";
  EventLoadConfig().Reset();
  const ProgramRun start = ::RunProgram({"/bin/sh", "-c", "ulimit -Sn 128 && exec \"$0\" --root \"$1\" service start",
                                         VELLORAN_MACHINE_TOOL, machine_.Root()});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  Print("Printer " + std::to_string(kPrinters - 1), "last");
  EXPECT_TRUE(WaitForLog("Probe own ran")) << Log();
  EXPECT_EQ(LogCount("[Error]"), 0u) << Log();
}

// Every reload stops the listeners and starts those of the configuration read; one that cannot
// be read leaves the old ones listening.
TEST_F(JobIntakeServiceTest, ReloadsListenOnTheNewConfigurationAndAFailedOneKeepsTheOld) {
  AddVirtualPrinter(kPrinter, ActionsOf(Probe(L"own")));
  StartService();
  AddVirtualPrinter("Second", ActionsOf(Probe(L"second")));
  ASSERT_TRUE(WaitForLog(" Configuration loaded\r\n", 2));
  Print("Second", "to the second");
  ASSERT_EQ(ProbeRuns().size(), 3u);
  EXPECT_EQ(ProbeRuns()[1].substr(0, 10), "second ran");

  // A file that cannot be read is logged with where and why; a failure that is not one of the
  // program's own exceptions is logged too. Both keep the last good configuration listening.
  std::ofstream(machine_.Path("config.xml"), std::ios::binary) << "<Settings>\r\n<Ports>";
  EventLoadConfig().Set();
  ASSERT_TRUE(WaitForLog("[Error]Cannot read settings file (settings.cpp-62)\r\n"));
  ASSERT_TRUE(WaitForLog("[Error]The configuration was not read: "));
  EXPECT_TRUE(std::regex_search(Log(), std::regex("The configuration was not read: .*config\\.xml: line 2, column 7: "
                                                  "no element found\r\n")))
      << Log();
  // A Run As whose password is no protected text (a file edited by hand) names where it is.
  std::ofstream(machine_.Path("config.xml"), std::ios::binary)
      << "<Settings><Ports><Port><DriverName/><ActionList><Label>Hand</Label><Actions><RunAs><Account>bob</Account>"
         "<Password>secret</Password></RunAs></Actions></ActionList></Port></Ports></Settings>";
  EventLoadConfig().Set();
  ASSERT_TRUE(
      WaitForLog("[Error]The configuration was not read: the Run As action of the printer \"Hand\" has a "
                 "password that cannot be read\r\n"));
  Settings failing;
  failing.ports.before.actions.children.push_back(Probe(ServiceProbe::kFailToLoad));
  failing.Save();
  ASSERT_TRUE(WaitForLog("[Error]The configuration was not read: there is not enough memory for it\r\n"));
  Print(kPrinter, "to the first");
  ASSERT_EQ(ProbeRuns().size(), 6u);
  EXPECT_EQ(ProbeRuns()[4].substr(0, 7), "own ran");
  EXPECT_EQ(Tool({"service", "status"}).out, "Running\n");
}

TEST_F(JobIntakeServiceTest, StopWaitsForTheJobInProgressWithinItsBound) {
  const auto printing = PrintSlowJob();
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun stop = Tool({"service", "stop"});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  EXPECT_EQ(printing->Wait().exitCode, 0);
  const std::string log = Log();
  const auto after = log.find("Probe after ran");
  ASSERT_NE(after, std::string::npos) << log;
  EXPECT_LT(after, log.find(" Velloran service stopped\r\n"));
  EXPECT_TRUE(RawFolderEmpty());
}

// A reload takes over the listeners of the ports it does not change: it does not wait for their
// jobs, and a job in progress finishes with the lists it began with, the next one runs the new.
TEST_F(JobIntakeServiceTest, AReloadKeepsUnchangedPortsListeningAndAJobInProgressOnItsLists) {
  const auto printing = PrintSlowJob();
  Settings settings;
  settings.Load();
  settings.ports.after.actions.children = {Probe(L"new after")};
  settings.Save();
  ASSERT_TRUE(WaitForLog(" Configuration loaded\r\n", 2));
  EXPECT_EQ(LogCount("Probe after ran"), 0u) << "the reload waited for the job";
  EXPECT_EQ(printing->Wait().exitCode, 0);
  Print(kPrinter, "next");
  const auto runs = ProbeRuns();
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[2].substr(0, 9), "after ran");
  EXPECT_EQ(runs[5].substr(0, 13), "new after ran");
}

// The shell's test page is a job like any other: each virtual printer's actions receive it.
TEST_F(JobIntakeServiceTest, TheTestPageRunsTheActionsOfEachVirtualPrinter) {
  AddVirtualPrinter("First", ActionsOf(Probe(L"first")));
  AddVirtualPrinter("Second", ActionsOf(Probe(L"second")));
  StartService();
  for (const wchar_t* printer : {L"First", L"Second"}) {
    EXPECT_TRUE(platform::SHInvokePrinterCommandW(nullptr, platform::PRINTACTION_TESTPAGE, printer, nullptr, 0));
  }
  platform::WaitForJobDeliveries();
  ASSERT_TRUE(WaitForLog("Probe after ran", 2));
  std::vector<std::string> own;
  for (const auto& run : ProbeRuns()) {
    if (run.rfind("first", 0) == 0 || run.rfind("second", 0) == 0) own.push_back(run);
  }
  ASSERT_EQ(own.size(), 2u);
  const std::string size = " Size=" + std::to_string(platform::spooler::TestPageData().size()) + " TotalPages=1";
  for (const auto& run : own) {
    EXPECT_NE(run.find(size), std::string::npos) << run;
    EXPECT_NE(run.find("Document=Test Page"), std::string::npos) << run;
  }
}

}  // namespace
