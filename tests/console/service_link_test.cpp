// The console's main window with both worker threads of the service link, watching a routing
// service that the machine tool starts and stops: the status bar and Service menu follow its
// state, and the service's log entries reach the log view.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <fstream>

#include "base/event.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console_machine.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"

namespace {

class ServiceLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The controller deletes itself once its window has closed.
    auto* controller = new MainFrameController;
    frame_ = controller->GetFrame();
    controller->Start();
  }
  void TearDown() override {
    if (ManagerFrame* frame = frame_.get()) frame->Close();
    EXPECT_TRUE(PumpUntil([this] { return !frame_; }));
    machine_.StopServiceLeftRunning();
  }

  bool StatusIs(const wxString& sentence) const { return frame_->GetStatusBar()->GetStatusText(0) == sentence; }
  bool ServiceItemsAre(bool start, bool stop) const {
    const wxMenuBar* menus = frame_->GetMenuBar();
    return menus->IsEnabled(console_ids::MenuStartService) == start &&
           menus->IsEnabled(console_ids::MenuStopService) == stop;
  }

  // The first row of the log view that holds the text, as markup; empty when none does.
  // The first row that holds the text, as the HTML the view draws.
  wxString RowWith(const wxString& text) const {
    const LogHtmlListBox* view = frame_->GetLogView();
    for (size_t row = 0; row < view->GetLineCount(); ++row) {
      if (view->OnGetItem(row).Contains(text)) return view->OnGetItem(row);
    }
    return wxString();
  }
  bool ShowsRowWith(const wxString& text) const { return !RowWith(text).empty(); }

  void WriteConfiguration(const std::string& bytes) const {
    std::ofstream(machine_.Path("config.xml"), std::ios::binary | std::ios::trunc) << bytes;
  }

  ConsoleMachine machine_;
  MessageBoxRecorder messageBoxes_;
  wxWeakRef<ManagerFrame> frame_;
};

TEST_F(ServiceLinkTest, FollowsAServiceStartedAndStoppedByTheMachineToolAndShowsItsLog) {
  ASSERT_TRUE(PumpUntil([&] { return StatusIs("Velloran service is stopped"); }));
  EXPECT_TRUE(ServiceItemsAre(true, false));

  WriteConfiguration("<Settings/>");
  const ProgramRun start = machine_.Tool({"service", "start"});
  ASSERT_EQ(start.exitCode, 0) << start.err;
  ASSERT_TRUE(PumpUntil([&] { return StatusIs("Velloran service is running"); }));
  EXPECT_TRUE(ServiceItemsAre(false, true));
  ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith("Connected to Velloran service"); }));

  // What the service logs from now on reaches the view: a reload of the configuration, then
  // the error of one that cannot be read, in red.
  EventLoadConfig loadConfig;
  loadConfig.Set();
  ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith(" Configuration loaded"); }));
  WriteConfiguration("<NotSettings/>");
  loadConfig.Set();
  ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith("[Error]Cannot read settings file"); }));
  const wxString error = RowWith("[Error]");
  EXPECT_TRUE(error.StartsWith("<font color='red'>")) << error;
  EXPECT_TRUE(error.EndsWith("</font>")) << error;
  EXPECT_EQ(RowWith(" Configuration loaded").Find("<font"), wxNOT_FOUND);

  const ProgramRun stop = machine_.Tool({"service", "stop"});
  ASSERT_EQ(stop.exitCode, 0) << stop.err;
  ASSERT_TRUE(PumpUntil([&] { return StatusIs("Velloran service is stopped"); }));
  EXPECT_TRUE(ServiceItemsAre(true, false));
  ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith("Velloran server disconnected."); }));
  EXPECT_TRUE(ShowsRowWith(" Velloran service stopped"));
  EXPECT_TRUE(messageBoxes_.boxes.empty());
}

// A console that is open while the service is stopped and started again shows everything each
// start logs: the service waits for the console that is trying to connect.
TEST_F(ServiceLinkTest, ShowsWhatEachStartLogsWhenTheServiceIsStoppedAndStartedAgain) {
  ASSERT_TRUE(PumpUntil([&] { return StatusIs("Velloran service is stopped"); }));
  WriteConfiguration("<Settings/>");
  for (int cycle = 1; cycle <= 5; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    frame_->GetLogView()->Clear();
    const ProgramRun start = machine_.Tool({"service", "start"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith(" Configuration loaded"); }));
    EXPECT_TRUE(ShowsRowWith(" Velloran service started"));
    const ProgramRun stop = machine_.Tool({"service", "stop"});
    ASSERT_EQ(stop.exitCode, 0) << stop.err;
    ASSERT_TRUE(PumpUntil([&] { return ShowsRowWith("Velloran server disconnected."); }));
  }
}

}  // namespace
