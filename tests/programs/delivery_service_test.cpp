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
#include <utility>
#include <vector>

#include "engine/actions/actionlist.h"
#include "engine/actions/conditional.h"
#include "engine/actions/failover.h"
#include "engine/actions/log_message.h"
#include "engine/actions/throw_exception.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "platform/codepage.h"
#include "served_printer.h"

namespace {

using namespace std::chrono_literals;
// The action, not the test helper that runs a program and shares its name.
using RunProgramAction = class RunProgram;

class DeliveryServiceTest : public ServedPrinterTest {
 protected:
  void ServePrinterWith(std::shared_ptr<IActionObject> action) {
    ServedPrinterTest::ServePrinterWith(ActionsOf({action}));
  }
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

// Copied, appended or moved, a printed job reaches its folder as any new file made there would,
// never with the spool file's private mode; and a line break in its name forges no log entry.
TEST_F(DeliveryServiceTest, DeliveredFilesReadAsNewFilesAndTheirEntriesStayOnOneLine) {
  const mode_t umaskOfService = umask(0);
  umask(umaskOfService);
  std::vector<std::shared_ptr<IActionObject>> actions;
  for (const auto& [folder, append] : {std::pair{L"copied", false}, {L"appended", true}, {L"moved", false}}) {
    auto action = std::make_shared<WriteFileOut>();
    action->Path = WindowsPath("out") + L"\\" + folder + L"\\?DN?";
    action->Append = append;
    actions.push_back(action);
  }
  ServedPrinterTest::ServePrinterWith(ActionsOf(actions));
  Print("printed bytes", {"--document", "Invoice 7"});
  for (const auto deadline = std::chrono::steady_clock::now() + 20s;
       Read("out/moved/Invoice 7") == "<missing>" && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
  }
  for (const char* folder : {"copied", "appended", "moved"}) {
    struct stat info {};
    ASSERT_EQ(stat(machine_.Path(std::string("out/") + folder + "/Invoice 7").c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~umaskOfService) << folder;
  }

  // No file name holds a line break (the action fails); the entries that name it stay on their
  // lines.
  const std::string forged = "[Error]forged entry";
  Print("printed bytes", {"--document", "Invoice\n" + forged});
  const std::string entry = "The file system does not take the path " + platform::WideToUtf8(WindowsPath("out")) +
                            "\\moved\\Invoice " + forged + ": ";
  ASSERT_TRUE(WaitForLog(entry)) << Read("vllog.txt");
  const std::string log = Read("vllog.txt");
  EXPECT_EQ(log.find("\n" + forged), std::string::npos) << log;
  struct stat logInfo {};
  ASSERT_EQ(stat(machine_.Path("vllog.txt").c_str(), &logInfo), 0);
  EXPECT_EQ(logInfo.st_mode & 077, 0u);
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

// A failure inside a Failover's child counts although a nested empty list cleared the job's
// Failed flag after it: the fallback runs, and the backup printer gets the job.
TEST_F(DeliveryServiceTest, AFailureInsideANestedListMakesTheFailoverTryTheNextChild) {
  const auto failingList = [](std::shared_ptr<IActionObject> failing) {
    auto list = std::make_shared<ActionList>();
    list->actions.children = {std::move(failing), std::make_shared<ActionList>()};
    return list;
  };
  const auto reprintTo = [](const std::wstring& printer) {
    auto action = std::make_shared<RePrint>();
    action->PrinterName = printer;
    return action;
  };
  auto fallback = std::make_shared<LogMessage>();
  fallback->message = L"The fallback ran";
  auto thrown = std::make_shared<FailOver>();
  thrown->actions.children = {failingList(std::make_shared<ThrowException>()), fallback};
  auto reprinted = std::make_shared<FailOver>();
  reprinted->actions.children = {failingList(reprintTo(L"No such printer")), reprintTo(L"Office")};
  ServedPrinterTest::ServePrinterWith(ActionsOf({thrown, reprinted}));

  Print("failed over");
  ASSERT_TRUE(WaitForLog("Reprinting to Office")) << Read("vllog.txt");
  EXPECT_EQ(LogCount("The fallback ran"), 1u) << Read("vllog.txt");
  std::string delivered;
  for (const auto deadline = std::chrono::steady_clock::now() + 20s;
       delivered.empty() && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
    for (const auto& entry : std::filesystem::directory_iterator(machine_.Path("ports/OFFICE%3A"))) {
      delivered = Read(std::filesystem::relative(entry.path(), machine_.Root()));
    }
  }
  EXPECT_EQ(delivered, "failed over");
}

// An action under a condition never runs: the service says so once when it loads the
// configuration, and a job's log holds nothing of it, let alone an error.
TEST_F(DeliveryServiceTest, AnActionUnderAConditionIsNotedOnceAtTheLoadAndNeverOnAJob) {
  auto wrapped = std::make_shared<LogMessage>();
  wrapped->message = L"The wrapped action ran";
  auto conditional = std::make_shared<Conditional>(wrapped);
  conditional->SetExpression(L"?TP? > 2");
  auto done = std::make_shared<LogMessage>();
  done->message = L"Job ?DN? done";
  ServedPrinterTest::ServePrinterWith(ActionsOf({conditional, done}));

  Print("first", {"--document", "one"});
  Print("second", {"--document", "two"});
  ASSERT_TRUE(WaitForLog("Job two done")) << Read("vllog.txt");
  EXPECT_EQ(LogCount("Job one done"), 1u) << Read("vllog.txt");
  EXPECT_EQ(LogCount("The wrapped action ran"), 0u) << Read("vllog.txt");
  EXPECT_EQ(LogCount("[Error]"), 0u) << Read("vllog.txt");
  EXPECT_EQ(
      LogCount(" The action \"Log Message\" of the printer \"Delivery\" never runs: it runs only if \"?TP? > 2\", "
               "and conditions are not evaluated\r\n"),
      1u)
      << Read("vllog.txt");
}

}  // namespace
