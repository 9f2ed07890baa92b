// Reprints between virtual printers, end to end: a job that a Reprint sends on carries the way
// it came, so that a printer reprinting to itself, or two printers reprinting to each other,
// cannot send a job round for ever; a reprint to a printer the job has not passed through
// prints there once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/log_message.h"
#include "engine/delivery/reprint.h"
#include "platform/codepage.h"
#include "service_machine.h"

namespace {

using namespace std::chrono_literals;

class ReprintRouteTest : public ServiceMachineTest {
 protected:
  void AddPrinterWith(const std::string& name, std::shared_ptr<IActionObject> action) {
    Actions actions;
    actions.children = {std::move(action)};
    AddVirtualPrinter(name, std::move(actions));
  }

  static std::shared_ptr<RePrint> ReprintTo(const std::string& printer) {
    auto action = std::make_shared<RePrint>();
    action->PrinterName = platform::Utf8ToWide(printer);
    return action;
  }

  void Print(const std::string& printer, const std::string& document) const {
    const std::string path = machine_.Path("input.prn");
    std::ofstream(path, std::ios::binary) << "the bytes of " << document;
    const ProgramRun run = Tool({"print", printer, path, "--document", document});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }

  std::string Jobs(const std::string& printer) const { return Tool({"jobs", printer}).out; }

  std::size_t LogLines() const {
    const std::string log = Log();
    std::size_t lines = 0;
    for (const char c : log) lines += c == '\n';
    return lines;
  }

  std::size_t KeptFiles() const {
    std::size_t kept = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(machine_.Path("kept"))) ++kept;
    return kept;
  }
};

TEST_F(ReprintRouteTest, ALoopStopsAtThePrinterTheJobCameFromAndAChainPrintsOnce) {
  AddPrinterWith("Loop", ReprintTo("Loop"));
  AddPrinterWith("Ping", ReprintTo("Pong"));
  AddPrinterWith("Pong", ReprintTo("Ping"));
  AddPrinterWith("Front", ReprintTo("Back"));
  auto printed = std::make_shared<LogMessage>();
  printed->message = L"Back printed ?DN?";
  AddPrinterWith("Back", printed);
  StartService();

  Print("Loop", "looped");
  Print("Ping", "bounced");
  Print("Front", "chained");
  ASSERT_TRUE(WaitForLog("failed; its data is kept", 2)) << Log();
  ASSERT_TRUE(WaitForLog("Back printed chained")) << Log();
  ASSERT_TRUE(WaitForJobsInHand());
  // A loop that went on would show within this time by thousands of entries.
  std::this_thread::sleep_for(1s);

  EXPECT_EQ(LogCount("The job is not reprinted to \"Loop\": it has passed through that printer already, on its way "
                     "\"Loop\"."),
            1u)
      << Log();
  EXPECT_EQ(LogCount("The job is not reprinted to \"Ping\": it has passed through that printer already, on its way "
                     "\"Ping\" -> \"Pong\"."),
            1u)
      << Log();
  EXPECT_EQ(LogCount("of the printer \"Loop\" failed; its data is kept in"), 1u) << Log();
  EXPECT_EQ(LogCount("of the printer \"Pong\" failed; its data is kept in"), 1u) << Log();
  EXPECT_EQ(LogCount("failed; its data is kept"), 2u) << Log();
  EXPECT_EQ(KeptFiles(), 2u);
  for (const char* printer : {"Loop", "Pong", "Ping", "Back"}) {
    EXPECT_EQ(LogCount(std::string("Reprinting to ") + printer + "\r\n"), 1u) << printer << "\n" << Log();
  }
  EXPECT_EQ(LogCount("Back printed chained"), 1u) << Log();
  EXPECT_LT(LogLines(), 200u) << Log();

  // Nothing waits to start a loop again, neither while the service runs nor once it has stopped.
  const std::string empty = "Id\tDocument\tUser\tPages\tSize\tSubmitted\tStatus\n";
  for (const bool stopped : {false, true}) {
    if (stopped) {
      ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
    }
    for (const char* printer : {"Loop", "Ping", "Pong", "Front", "Back"}) {
      EXPECT_EQ(Jobs(printer), empty) << printer << (stopped ? " after the stop" : "");
    }
  }
}

}  // namespace
