// The console's start-up and its two shutdown roads, on a machine of the test's own.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <chrono>

#include "console/app/startup.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/managerframe.h"
#include "console/mainframe/queueslistctrl.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"

namespace {

// Far above any pause of the workers, far below their waits: a stop that waits for a service,
// a record or a time-out instead of ending at once fails.
constexpr auto kPromptly = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

class StartupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (ManagerFrame* frame = frame_.get()) frame->Close();
    EXPECT_TRUE(PumpUntil([this] { return !frame_; }));
    machine_.StopServiceLeftRunning();
  }

  // Starts the console as an administrator; the main window, or null.
  ManagerFrame* Start() {
    EXPECT_TRUE(StartConsole([] { return true; }, L""));
    frame_ = dynamic_cast<ManagerFrame*>(wxTheApp->GetTopWindow());
    return frame_.get();
  }

  // Every path of the console then has its Windows form on the whole-tree drive; start-up must
  // not notice.
  ConsoleMachine machine_{true};
  MessageBoxRecorder messageBoxes_;
  DialogAnswerer dialogs_;
  wxWeakRef<ManagerFrame> frame_;
};

TEST_F(StartupTest, AUserWithoutAdministratorRightsGetsOnlyTheRefusal) {
  const size_t windowsBefore = wxTopLevelWindows.size();
  EXPECT_FALSE(StartConsole([] { return false; }, L""));
  ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_EQ(messageBoxes_.boxes[0].text, L"You must have administrator privileges to use Velloran.");
  EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran Error");
  EXPECT_EQ(messageBoxes_.boxes[0].type, platform::MB_ICONERROR | platform::MB_OK);
  EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
}

TEST_F(StartupTest, AConsoleMutexThatCouldNotBeMadeIsReportedAndNothingStarts) {
  const size_t windowsBefore = wxTopLevelWindows.size();
  EXPECT_FALSE(StartConsole([] { return true; }, L"code:5 Access is denied. (mutex.cpp - 17)"));
  ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran Error");
  EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
}

TEST_F(StartupTest, ShowsTheMainWindowAndAsksToStartAStoppedService) {
  ManagerFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetTitle(), "Velloran Manager");
  EXPECT_EQ(frame->GetId(), console_ids::MainWindow);
  EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));

  wxMenuBar* menus = frame->GetMenuBar();
  ASSERT_EQ(menus->GetMenuCount(), 5u);
  const char* const titles[] = {"&File", "&Printers", "&Tools", "&Service", "&Help"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(menus->GetMenuLabel(i), titles[i]);
  EXPECT_EQ(menus->FindItem(console_ids::MenuConfigFolder)->GetItemLabel(), "Open &Config Folder");
  EXPECT_EQ(menus->FindItem(console_ids::MenuPurgePorts)->GetHelp(),
            "Delete orphaned printer ports that don't have a printer assigned to them");
  EXPECT_NE(menus->FindItem(console_ids::MenuBeforeActions), nullptr);

  ASSERT_NE(frame->GetPrinterList(), nullptr);
  EXPECT_EQ(frame->GetPrinterList()->GetItemCount(), 0);
  // The printer list takes the top of the window and the log view the rest.
  auto* splitter = dynamic_cast<wxSplitterWindow*>(frame->FindWindow(console_ids::Splitter));
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->GetSashPosition(), 75);
  EXPECT_FALSE(frame->GetToolBarControl()->GetToolEnabled(console_ids::ToolTestPrint));
  EXPECT_TRUE(frame->GetToolBarControl()->GetToolEnabled(console_ids::ToolNew));

  // The service of a new machine is stopped: the console offers to start it (answered No).
  ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_EQ(messageBoxes_.boxes[0].text, L"The Velloran service is not running, would you like to start it now?");
  EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran Error");

  // The status thread reports the stopped service; only Start is offered.
  ASSERT_TRUE(PumpUntil([&] { return frame->GetStatusBar()->GetStatusText(0) == "Velloran service is stopped"; }));
  EXPECT_TRUE(menus->IsEnabled(console_ids::MenuStartService));
  EXPECT_FALSE(menus->IsEnabled(console_ids::MenuStopService));

  // The log thread finds no log pipe and shows its attempts.
  ASSERT_TRUE(PumpUntil([&] { return frame->GetLogView()->GetText().StartsWith("Connecting to Velloran service."); }));
}

TEST_F(StartupTest, AYesStartsTheServiceAndTheStatusBarFollowsIt) {
  messageBoxes_.answerYesNo = platform::IDYES;
  ManagerFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  // The confirmation comes right after the request, before the service runs.
  ASSERT_EQ(messageBoxes_.boxes.size(), 2u);
  EXPECT_EQ(messageBoxes_.boxes[1].text, L"The Velloran service has been started.");
  EXPECT_EQ(messageBoxes_.boxes[1].caption, L"Velloran");
  EXPECT_EQ(messageBoxes_.boxes[1].type, platform::MB_OK);

  ASSERT_TRUE(PumpUntil([&] { return frame->GetStatusBar()->GetStatusText(0) == "Velloran service is running"; }));
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(console_ids::MenuStartService));
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(console_ids::MenuStopService));
}

class ShutdownTest : public StartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShutdownTest, EndsBothThreadsAndTheWindowPromptly) {
  ManagerFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !frame->GetStatusBar()->GetStatusText(0).empty(); }));
  const auto start = Clock::now();
  if (GetParam()) {
    wxCommandEvent exit(wxEVT_MENU, console_ids::MenuExit);
    frame->GetEventHandler()->ProcessEvent(exit);
  } else {
    frame->Close();
  }
  ASSERT_TRUE(PumpUntil([this] { return !frame_; }));
  EXPECT_LT(Clock::now() - start, kPromptly);
}

INSTANTIATE_TEST_SUITE_P(Roads, ShutdownTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FileExit" : "CloseBox"; });

}  // namespace
