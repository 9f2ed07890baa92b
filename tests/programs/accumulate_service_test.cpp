// Holding printed jobs in the routing service end to end: a machine of the test's own, a virtual
// printer whose list is an Accumulate action with a Log Message child, the real service started
// by the machine tool, and files printed with the machine tool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/accumulate/accumulate.h"
#include "engine/actions/log_message.h"
#include "engine/config/settings.h"
#include "engine/delivery/write_file_out.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "service_machine.h"

namespace {

const std::string kPrinter = "Held Printer";

class AccumulateServiceTest : public ServiceMachineTest {
 protected:
  void Print(const std::string& data, const std::string& pages, const std::string& document, const std::string& user) {
    const std::string path = machine_.Path("job.prn");
    std::ofstream(path, std::ios::binary) << data;
    const ProgramRun run = Tool({"print", kPrinter, path, "--pages", pages, "--document", document, "--user", user});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(WaitForJobsInHand());
  }

  // The printer's Accumulate action as the configuration file holds it.
  static std::shared_ptr<Accumulate> HeldBy(Settings& settings) {
    return std::dynamic_pointer_cast<Accumulate>(settings.ports.portList.at(0)->list.actions.At(0));
  }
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
  AddVirtualPrinter(kPrinter, actions);
  const std::string store = machine_.Path("raw/" + platform::WideToUtf8(accumulate->uid));

  StartService();
  Print("first ", "1", "a.doc", "alice");
  Print("second ", "2", "b.doc", "bob");
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: ", 2));
  EXPECT_EQ(ReadWholeFile(store), "first second ");

  // The held jobs outlive the service.
  ASSERT_EQ(Tool({"service", "stop"}).exitCode, 0);
  StartService();
  Print("third", "3", "c.doc", "carol");
  ASSERT_TRUE(WaitForLog("Accumulating print job from user: carol"));
  EXPECT_EQ(ReadWholeFile(store), "first second third");
  EXPECT_EQ(LogCount("Released"), 0u);

  Settings settings;
  settings.Load();
  HeldBy(settings)->timeoutTriggerEnabled = true;
  settings.Save();
  ASSERT_TRUE(WaitForLog("Released ")) << Log();
  EXPECT_EQ(LogCount(" Accumulate timeout\r\n"), 1u);
  EXPECT_EQ(LogCount(" Released 6 pages, 18 bytes, last c.doc by carol\r\n"), 1u) << Log();
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("raw")));

  // Nothing more is released, even when the listeners wake again.
  Print("fourth", "1", "d.doc", "dave");
  ASSERT_TRUE(WaitForLog("Released ", 2)) << Log();
  EXPECT_EQ(LogCount(" Released 1 pages, 6 bytes, last d.doc by dave\r\n"), 1u) << Log();
}

// A release whose Write File fails, by either trigger, keeps the held jobs' bytes in order in the
// kept folder, named in the log; the store is emptied all the same, and a release that succeeds
// keeps nothing.
TEST_F(AccumulateServiceTest, AFailedReleaseKeepsTheHeldJobsByEitherTrigger) {
  auto write = std::make_shared<WriteFileOut>();
  write->Path = platform::ToWindowsPath(machine_.Path("out")) + L"\\?DN?";
  auto accumulate = std::make_shared<Accumulate>();
  accumulate->fileSizeTriggerEnabled = true;
  accumulate->fileSize = 3;
  accumulate->timeoutSeconds = 1;
  accumulate->actions.Add(write);
  Actions actions;
  actions.Add(accumulate);
  AddVirtualPrinter(kPrinter, actions);
  // Names another account took first: folders where the released jobs are to be written.
  std::filesystem::create_directories(machine_.Path("out/second.doc"));
  std::filesystem::create_directories(machine_.Path("out/fourth.doc"));
  const std::regex keptEntry("The release of 2 jobs held for the printer \"" + kPrinter +
                             "\" failed; the data is kept in ([^\r\n]*)\r\n");
  const auto keptData = [&] {
    std::vector<std::string> data;
    const std::string log = Log();
    for (auto match = std::sregex_iterator(log.begin(), log.end(), keptEntry); match != std::sregex_iterator(); ++match)
      data.push_back(ReadWholeFile((*match)[1].str(), "<missing>"));
    return data;
  };
  const std::string store = machine_.Path("raw/" + platform::WideToUtf8(accumulate->uid));

  StartService();
  Print("first ", "1", "first.doc", "alice");
  Print("second", "2", "second.doc", "bob");
  ASSERT_TRUE(WaitForLog("failed; the data is kept in ")) << Log();
  EXPECT_EQ(keptData(), std::vector<std::string>{"first second"});
  EXPECT_FALSE(std::filesystem::exists(store));

  Print("third ", "1", "third.doc", "carol");
  Print("fourth", "1", "fourth.doc", "dave");
  Settings settings;
  settings.Load();
  HeldBy(settings)->timeoutTriggerEnabled = true;
  settings.Save();
  ASSERT_TRUE(WaitForLog("failed; the data is kept in ", 2)) << Log();
  EXPECT_EQ(keptData(), (std::vector<std::string>{"first second", "third fourth"}));
  EXPECT_FALSE(std::filesystem::exists(store));

  Print("fifth", "3", "fifth.doc", "erin");
  for (int i = 0; i < 1000 && ReadWholeFile(machine_.Path("out/fifth.doc"), "") != "fifth"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadWholeFile(machine_.Path("out/fifth.doc"), "<missing>"), "fifth") << Log();
  EXPECT_EQ(LogCount("The release of "), 2u) << Log();
  EXPECT_FALSE(std::filesystem::exists(store));
}

// A hand-written configuration may nest an Accumulate under another with the same UID: the
// inner one refuses the released job, the print completes and the service still stops.
TEST_F(AccumulateServiceTest, ANestedActionWithTheSameUidNeverHangsTheService) {
  auto outer = std::make_shared<Accumulate>();
  outer->fileSizeTriggerEnabled = true;
  outer->fileSize = 1;
  auto inner = std::make_shared<Accumulate>();
  inner->uid = outer->uid;
  auto message = std::make_shared<LogMessage>();
  message->message = L"Released ?DN?";
  outer->actions.children = {inner, message};
  Actions actions;
  actions.Add(outer);
  AddVirtualPrinter(kPrinter, actions);

  StartService();
  Print("once", "1", "a.doc", "alice");
  Print("twice", "1", "b.doc", "bob");
  ASSERT_TRUE(WaitForLog("Released b.doc")) << Log();
  EXPECT_EQ(LogCount("an Accumulate action with the same UID is releasing this store"), 2u) << Log();
  EXPECT_TRUE(std::filesystem::is_empty(machine_.Path("raw")));
  const ProgramRun stop = Tool({"service", "stop"});
  EXPECT_EQ(stop.exitCode, 0) << stop.err;
  EXPECT_EQ(Tool({"service", "status"}).out, "Stopped\n");
}

}  // namespace
