// No job printed to a virtual printer is lost when the routing service reloads or is killed
// while many jobs print at once, or while it sends again the jobs printed while it was stopped:
// a job reported printed has had its actions run (or, when the service died before they ended,
// its data is kept and named in the log at the next start), and every other job is delivered
// once the service serves its port again, or is still in the queue.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/event.h"
#include "base/ntservice.h"
#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "platform/store.h"
#include "service_machine.h"
#include "tests/probe_service/service_probe.h"

namespace {

using namespace std::chrono_literals;

const std::string kPrinter = "Busy";
constexpr int kJobs = 48;
constexpr int kAtOnce = 12;
// Jobs printed while the service is stopped: enough that it is still sending them when it is
// stopped or killed.
constexpr int kBacklog = 300;
constexpr int kBacklogAtOnce = 50;

class JobRecoveryTest : public ServiceMachineTest {
 protected:
  struct Printed {
    unsigned id = 0;
    bool reportedPrinted = false;
  };

  void SetUp() override {
    ServiceMachineTest::SetUp();
    if (HasFatalFailure()) return;
    UseProbeService();
    Actions own;
    own.children.push_back(std::make_shared<ServiceProbe>(L"own", 10));
    AddVirtualPrinter(kPrinter, std::move(own));
    StartService();
  }

  // Prints `jobs` jobs, `atOnce` at a time, each with data of its own, calling `meanwhile` (when
  // given) once the first ones print; returns what each print said, by the job's data.
  std::map<std::string, Printed> PrintInParallel(const std::function<void()>& meanwhile, int jobs = kJobs,
                                                 int atOnce = kAtOnce) {
    std::map<std::string, Printed> printed;
    std::thread disturbance;
    for (int first = 0; first < jobs; first += atOnce) {
      std::vector<std::pair<std::string, std::unique_ptr<StartedProgram>>> running;
      for (int job = first; job < std::min(first + atOnce, jobs); ++job) {
        const std::string data = "job number " + std::to_string(job) + "\n";
        const std::string path = machine_.Path("input" + std::to_string(job) + ".prn");
        std::ofstream(path, std::ios::binary) << data;
        running.emplace_back(data, std::make_unique<StartedProgram>(std::vector<std::string>{
                                       VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "print", kPrinter, path}));
      }
      if (first == atOnce && meanwhile) disturbance = std::thread(meanwhile);
      for (auto& [data, program] : running) {
        const ProgramRun run = program->Wait();
        std::smatch id;
        const bool reported = std::regex_search(run.out, id, std::regex("printed job (\\d+)"));
        EXPECT_TRUE(reported || std::regex_search(run.err, id, std::regex("job (\\d+) stays in the queue")))
            << run.out << run.err;
        if (!id.empty()) printed[data] = {static_cast<unsigned>(std::stoul(id[1])), reported && run.exitCode == 0};
      }
    }
    if (disturbance.joinable()) disturbance.join();
    return printed;
  }

  // Jobs printed while the service is stopped: each stays in the queue, failed at its port.
  std::map<std::string, Printed> PrintBacklog() {
    const ProgramRun stop = Tool({"service", "stop"});
    EXPECT_EQ(stop.exitCode, 0) << stop.err;
    auto printed = PrintInParallel(nullptr, kBacklog, kBacklogAtOnce);
    EXPECT_EQ(QueuedJobs().size(), static_cast<std::size_t>(kBacklog));
    return printed;
  }

  std::set<unsigned> ProbedJobs() const {
    std::set<unsigned> ids;
    const std::string log = Log();
    const std::regex line("Probe own ran: ID=(\\d+) ");
    for (auto match = std::sregex_iterator(log.begin(), log.end(), line); match != std::sregex_iterator(); ++match)
      ids.insert(static_cast<unsigned>(std::stoul((*match)[1])));
    return ids;
  }

  // The data of each job file that the log names as left in the raw folder, where it is kept.
  std::set<std::string> LeftJobData() const {
    std::set<std::string> data;
    const std::string log = Log();
    const std::regex line("Spool file left in the raw folder: [^\r\n]*; [^\r\n]*is kept in ([^\r\n]*)\r\n");
    for (auto match = std::sregex_iterator(log.begin(), log.end(), line); match != std::sregex_iterator(); ++match)
      data.insert(ReadWholeFile((*match)[1].str(), "<missing>"));
    return data;
  }

  std::set<unsigned> QueuedJobs() const {
    std::set<unsigned> ids;
    const std::string listing = Tool({"jobs", kPrinter}).out;
    const std::regex line("\n(\\d+)\t");
    for (auto match = std::sregex_iterator(listing.begin(), listing.end(), line); match != std::sregex_iterator();
         ++match)
      ids.insert(static_cast<unsigned>(std::stoul((*match)[1])));
    return ids;
  }

  // The job files in the raw folder, but for those being placed there.
  std::set<std::string> JobFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("raw"))) {
      const std::string name = entry.path().filename();
      if (name.rfind("TAV", 0) == 0 && entry.path().extension() != ".part") names.insert(name);
    }
    return names;
  }

  // Once the service serves the port again, the queue empties and the jobs in hand end; the
  // files that a killed service left are kept elsewhere at the start (up to 20 s).
  void WaitForEmptyQueue() const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((!QueuedJobs().empty() || !JobFiles().empty()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
  }

  void ExpectNoJobLost(const std::map<std::string, Printed>& printed) const {
    ASSERT_EQ(printed.size(), static_cast<std::size_t>(kJobs));
    const auto probed = ProbedJobs();
    const auto left = LeftJobData();
    const auto queued = QueuedJobs();
    int reported = 0;
    for (const auto& [data, job] : printed) {
      const bool ran = probed.count(job.id) != 0;
      if (job.reportedPrinted) {
        ++reported;
        EXPECT_TRUE(ran || left.count(data) != 0) << "job " << job.id << " was reported printed and is gone";
      } else {
        EXPECT_TRUE(ran || queued.count(job.id) != 0) << "job " << job.id << " is neither delivered nor queued";
      }
    }
    EXPECT_GT(reported, 0);
  }

  // Every job of the backlog has been delivered: none is left in the queue, and each has had
  // its actions run or was kept from the raw folder after a killed service.
  void ExpectBacklogDelivered(const std::map<std::string, Printed>& printed) const {
    EXPECT_EQ(printed.size(), static_cast<std::size_t>(kBacklog));
    EXPECT_TRUE(QueuedJobs().empty()) << QueuedJobs().size() << " jobs are still queued";
    const auto probed = ProbedJobs();
    const auto left = LeftJobData();
    for (const auto& [data, job] : printed) {
      EXPECT_TRUE(probed.count(job.id) != 0 || left.count(data) != 0) << "job " << job.id << " was not delivered";
    }
  }
};

TEST_F(JobRecoveryTest, ReloadsDuringParallelPrintingLoseNoJob) {
  const auto printed = PrintInParallel([] {
    for (int reload = 0; reload < 6; ++reload) {
      EventLoadConfig().Set();
      std::this_thread::sleep_for(60ms);
    }
  });
  // Jobs whose delivery a reload cut off after the port was back are sent at the next one.
  EventLoadConfig().Set();
  WaitForEmptyQueue();
  ExpectNoJobLost(printed);
  EXPECT_TRUE(QueuedJobs().empty());
}

TEST_F(JobRecoveryTest, AKilledServiceLosesNoJobOnceItRunsAgain) {
  const pid_t service = ServicePid();
  ASSERT_GT(service, 0);
  const auto printed = PrintInParallel([this, service] {
    std::this_thread::sleep_for(100ms);
    KillService(service);
  });
  StartService();
  WaitForEmptyQueue();
  ExpectNoJobLost(printed);
  EXPECT_TRUE(QueuedJobs().empty());
  EXPECT_TRUE(JobFiles().empty());
}

// Sending the backlog again marks each job queued before a thread of the service takes it: a
// service killed then leaves jobs queued that nobody sends, and the next start must send them.
TEST_F(JobRecoveryTest, AServiceKilledWhileItSendsTheBacklogDeliversEveryJobAtItsNextStart) {
  const auto printed = PrintBacklog();
  StartService();
  const pid_t service = ServicePid();
  ASSERT_GT(service, 0);
  std::this_thread::sleep_for(100ms);
  KillService(service);
  StartService();
  WaitForEmptyQueue();
  ExpectBacklogDelivered(printed);
}

// A stop returns once the service's process has ended, also while the service is still sending
// its backlog; only then does the next start run a new one.
TEST_F(JobRecoveryTest, AStopWhileTheBacklogIsSentEndsTheProcessBeforeTheNextStart) {
  const auto printed = PrintBacklog();
  StartService();
  ASSERT_EQ(ServicePids().size(), 1u);
  const ProgramRun stop = Tool({"service", "stop"});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_TRUE(ServicePids().empty()) << "the stop returned while the service still ran";
  StartService();
  EXPECT_EQ(ServicePids().size(), 1u);
  WaitForEmptyQueue();
  ExpectBacklogDelivered(printed);
}

// A resume sends the paused printer's jobs one after the other: killed on the way, it leaves
// the jobs it had not begun to send queued, and the next start of the service sends them.
TEST_F(JobRecoveryTest, JobsOfAResumeKilledBeforeSendingThemGoAtTheNextStart) {
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
  ASSERT_EQ(Tool({"pause", kPrinter}).exitCode, 0);
  std::set<unsigned> held;
  for (int job = 0; job < 5; ++job) {
    const std::string path = machine_.Path("held" + std::to_string(job) + ".prn");
    std::ofstream(path, std::ios::binary) << "held job " << job << "\n";
    const ProgramRun print = Tool({"print", kPrinter, path});
    std::smatch id;
    ASSERT_TRUE(std::regex_search(print.out, id, std::regex("job (\\d+) waits in the queue"))) << print.out << print.err;
    held.insert(static_cast<unsigned>(std::stoul(id[1])));
  }
  // With nobody serving the port, each job is tried for a third of a second before it fails.
  StartedProgram resume({VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "resume", kPrinter});
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(kill(resume.Id(), SIGKILL), 0);
  resume.Wait();
  ASSERT_EQ(QueuedJobs(), held);

  StartService();
  WaitForEmptyQueue();
  EXPECT_TRUE(QueuedJobs().empty());
  const auto probed = ProbedJobs();
  for (const unsigned job : held) EXPECT_EQ(probed.count(job), 1u) << "job " << job;
}

// A print killed while its job goes to the port leaves the job failed, "interrupted": the running
// service sends it again on its own, without a restart or reload, and runs it once.
TEST_F(JobRecoveryTest, AJobWhosePrintWasKilledIsDeliveredOnceWhileTheServiceRuns) {
  const pid_t service = ServicePid();
  ASSERT_GT(service, 0);
  const std::string path = machine_.Path("killed.prn");
  std::ofstream(path, std::ios::binary) << "killed on its way\n";
  // The service answers no client while it is stopped: the print waits on its way to the port.
  ASSERT_EQ(kill(service, SIGSTOP), 0);
  StartedProgram print({VELLORAN_MACHINE_TOOL, "--root", machine_.Root(), "print", kPrinter, path});
  std::string listing;
  for (const auto deadline = std::chrono::steady_clock::now() + 5s;
       listing.find("\tprinting") == std::string::npos && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    listing = Tool({"jobs", kPrinter}).out;
  }
  kill(print.Id(), SIGKILL);
  print.Wait();
  kill(service, SIGCONT);
  ASSERT_NE(listing.find("\tprinting"), std::string::npos) << listing;
  const std::set<unsigned> queued = QueuedJobs();
  ASSERT_EQ(queued.size(), 1u);

  WaitForEmptyQueue();
  EXPECT_TRUE(QueuedJobs().empty()) << Tool({"jobs", kPrinter}).out;
  EXPECT_EQ(LogCount("Probe own ran: ID=" + std::to_string(*queued.begin()) + " "), 1u) << Log();
  EXPECT_EQ(LogCount("Configuration loaded"), 1u);
}

}  // namespace
