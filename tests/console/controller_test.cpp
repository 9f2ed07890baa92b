// The main window's controller without its worker threads: the status bar and Service menu,
// log lines and the Test tool.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <memory>

#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/servicelink/service_events.h"
#include "console/wizard/drivers_combo_box.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "pump_until.h"
#include "wizard_driver.h"

namespace {

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { controller_ = std::make_unique<MainFrameController>(); }
  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  ManagerFrame* Frame() const { return controller_->GetFrame(); }
  bool Dispatch(wxEvent& event) const { return Frame()->GetEventHandler()->ProcessEvent(event); }
  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    Dispatch(command);
  }
  void Status(int state) const {
    wxCommandEvent status(EVT_SERVICE_STATUS, console_ids::MainWindow);
    status.SetString(ServiceStateSentence(state));
    status.SetInt(state);
    Dispatch(status);
  }

  ConsoleMachine machine_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
};

TEST(ServiceStateTest, SentencesForEveryState) {
  EXPECT_EQ(ServiceStateSentence(1), "Velloran service is stopped");
  EXPECT_EQ(ServiceStateSentence(4), "Velloran service is running");
  EXPECT_EQ(ServiceStateSentence(7), "Velloran service is paused");
  EXPECT_EQ(ServiceStateSentence(0), "Velloran service is unknown");
  EXPECT_EQ(ServiceStateSentence(8), "Velloran service is unknown");
}

TEST_F(ControllerTest, TheServiceMenuOffersStartOnlyWhenStoppedAndStopOnlyWhenRunning) {
  wxMenuBar* menus = Frame()->GetMenuBar();
  for (int state = 0; state <= 8; ++state) {
    Status(state);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0), ServiceStateSentence(state));
    EXPECT_EQ(menus->IsEnabled(console_ids::MenuStartService), state == 1) << state;
    EXPECT_EQ(menus->IsEnabled(console_ids::MenuStopService), state == 4) << state;
  }
}

TEST_F(ControllerTest, HelpTextsShowWhileHoveredAndTheServiceStateComesBack) {
  Frame()->Show();
  ASSERT_TRUE(PumpUntil([this] { return Frame()->IsShownOnScreen(); }));
  Status(4);
  const wxString state = ServiceStateSentence(4);
  const auto shown = [this] { return Frame()->GetStatusBar()->GetStatusText(0); };
  const auto pumpUntilShown = [&](const wxString& text) {
    PumpUntil([&] { return shown() == text; }, std::chrono::seconds(3));
    return shown();
  };

  // The real pointer over the New tool (the toolbar's first), then over the log view.
  wxUIActionSimulator pointer;
  const wxRect tools = Frame()->GetToolBar()->GetScreenRect();
  pointer.MouseMove(tools.GetPosition() + wxPoint(20, tools.height / 2));
  EXPECT_EQ(pumpUntilShown("Create a new virtual printer"), "Create a new virtual printer");
  pointer.MouseMove(Frame()->GetLogView()->GetScreenRect().GetPosition() + wxPoint(200, 200));
  EXPECT_EQ(pumpUntilShown(state), state);
  // Straight off the window from a tool.
  pointer.MouseMove(tools.GetPosition() + wxPoint(100, tools.height / 2));
  EXPECT_EQ(pumpUntilShown("Edit the printer settings"), "Edit the printer settings");
  pointer.MouseMove(Frame()->GetScreenRect().GetPosition() + wxPoint(100, -20));
  EXPECT_EQ(pumpUntilShown(state), state);

  // A menu item's help while it is highlighted, the state again once the menu closes.
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, console_ids::MenuBackup);
  Dispatch(highlight);
  EXPECT_EQ(shown(), "Backup Velloran Configuration");
  wxMenuEvent close(wxEVT_MENU_CLOSE);
  Dispatch(close);
  EXPECT_EQ(shown(), state);
  // An item without a help text leaves the state in view, not a blank.
  wxMenuEvent noHelp(wxEVT_MENU_HIGHLIGHT, console_ids::MenuConfigFolder);
  Dispatch(noHelp);
  EXPECT_EQ(shown(), state);

  // A change of state while a help text shows is shown at once.
  Dispatch(highlight);
  Status(1);
  EXPECT_EQ(shown(), ServiceStateSentence(1));
}

// The New tool opens the wizard while the pointer is on it; the wizard's drop-down list then
// holds the pointer, so the toolbar never hears that it left. The state is back once the
// wizard has closed, and a tool's help is shown only while the pointer is on the toolbar.
TEST_F(ControllerTest, TheServiceStateComesBackWhenADialogOpenedFromAToolCloses) {
  Frame()->Show();
  ASSERT_TRUE(PumpUntil([this] { return Frame()->IsShownOnScreen(); }));
  Status(4);
  const wxString state = ServiceStateSentence(4);
  const wxString newHelp = "Create a new virtual printer";
  const auto shown = [this] { return Frame()->GetStatusBar()->GetStatusText(0); };
  const auto settle = [] { PumpUntil([] { return false; }, std::chrono::milliseconds(300)); };
  // What the toolbar reports when it sees the pointer come onto the New tool.
  const auto toolEntered = [this] {
    wxCommandEvent enter(wxEVT_TOOL_ENTER, console_ids::ToolBar);
    enter.SetInt(console_ids::ToolNew);
    Dispatch(enter);
  };
  wxUIActionSimulator pointer;
  const wxRect tools = Frame()->GetToolBar()->GetScreenRect();
  const wxPoint onNew = tools.GetPosition() + wxPoint(20, tools.height / 2);
  pointer.MouseMove(onNew);
  ASSERT_TRUE(PumpUntil([&] { return shown() == newHelp; }, std::chrono::seconds(3)));

  bool wizardClosed = false;
  wxString shownWithTheList;
  wizard_driver::ThenDriveWizard(dialogs_, [&](CreatePrinterWizard* wizard) {
    wxUIActionSimulator user;
    // The pointer is still on the tool, which the wizard does not cover.
    wizard->Move(tools.GetRight() - 100, tools.GetBottom() + 120);
    user.MouseMove(onNew);
    settle();
    toolEntered();
    wizard_driver::TypeName(wizard, "Alpha");
    wizard_driver::Next(wizard);
    DriversComboBox* drivers = wizard->driverPage->drivers;
    drivers->SetFocus();
    PumpUntil([&] { return drivers->HasFocus(); }, std::chrono::seconds(2));
    user.Char(WXK_DOWN, wxMOD_ALT);
    settle();
    user.MouseMove(wizard->GetScreenRect().GetBottomRight() - wxPoint(20, 20));
    settle();
    shownWithTheList = shown();
    user.Char(WXK_ESCAPE);
    settle();
    user.Char(WXK_ESCAPE);
    wizardClosed = PumpUntil([&] { return !wizard->IsModal(); }, std::chrono::seconds(2));
  });
  pointer.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return wizardClosed; }, std::chrono::seconds(10)));
  EXPECT_EQ(shownWithTheList, newHelp) << "the list held the pointer, so the toolbar heard of no leave";
  settle();
  EXPECT_EQ(shown(), state);

  // A tool entered while the pointer is elsewhere, as a crossing made up at a grab's end reads.
  toolEntered();
  EXPECT_EQ(shown(), state);
  pointer.MouseMove(onNew);
  settle();
  toolEntered();
  EXPECT_EQ(shown(), newHelp);
}

TEST_F(ControllerTest, LogLinesReachTheLogViewErrorsInRed) {
  wxCommandEvent line(EVT_SERVICE_LOG_LINE, console_ids::MainWindow);
  line.SetString("2026/03/07 09:05 0001 [Error]<b>x</b>");
  Dispatch(line);
  EXPECT_EQ(Frame()->GetLogView()->GetText(), "2026/03/07 09:05 0001 [Error]<b>x</b>\r\n");
  EXPECT_EQ(Frame()->GetLogView()->OnGetItem(0),
            "<font color='red'>2026/03/07 09:05 0001 [Error]&lt;b&gt;x&lt;/b&gt;</font>");
  Command(console_ids::PopupClearLog);
  EXPECT_EQ(Frame()->GetLogView()->GetLineCount(), 0u);
}

TEST_F(ControllerTest, TheTestToolFollowsTheSelectionOnly) {
  QueuesListCtrl* list = Frame()->GetPrinterList();
  list->ShowPrinters({L"Beta", L"beta"});
  wxToolBar* tools = Frame()->GetToolBarControl();
  EXPECT_FALSE(tools->GetToolEnabled(console_ids::ToolTestPrint));
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_TRUE(tools->GetToolEnabled(console_ids::ToolTestPrint));
  EXPECT_EQ(controller_->GetSelectedPrinter(), "beta");
  EXPECT_TRUE(tools->GetToolEnabled(console_ids::ToolNew));
  // A refill drops the selection, and the Test tool with it.
  controller_->RefreshPrinters("Beta");
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(tools->GetToolEnabled(console_ids::ToolTestPrint));
  EXPECT_EQ(controller_->GetSelectedPrinter(), "");
}

TEST(ManagerFrameTest, PopupMenusHoldTheirItemsInOrderWithoutSeparators) {
  struct Item {
    int id;
    const char* label;
    const char* help;
  };
  const auto expect = [](const wxMenu& menu, const std::vector<Item>& items) {
    ASSERT_EQ(menu.GetMenuItemCount(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const wxMenuItem* item = menu.FindItemByPosition(i);
      EXPECT_EQ(item->GetId(), items[i].id) << i;
      EXPECT_EQ(item->GetItemLabel(), items[i].label) << i;
      EXPECT_EQ(item->GetHelp(), items[i].help) << i;
    }
  };
  // The printer popup's labels differ in case from the menu bar's, as the console has always had them.
  expect(*ManagerFrame::CreatePrinterMenu(), {{console_ids::PopupEditPrinter, "Edit printer", ""},
                                              {console_ids::PopupDeletePrinter, "Delete Printer", ""},
                                              {console_ids::PopupTestPrint, "Test Print", ""},
                                              {console_ids::PopupPrinterProperties, "Printer properties", ""},
                                              {console_ids::PopupPrintingPreferences, "Printing preferences", ""}});
  expect(*ManagerFrame::CreateLogMenu(),
         {{console_ids::PopupCopyLog, "Copy log to clipboard", "Copy the contents of the log window to the clipboard"},
          {console_ids::PopupSaveLog, "Save log to file", "Save the log to file including historical information"},
          {console_ids::PopupClearLog, "Clear log window", "Clear the log window"}});
}

}  // namespace
