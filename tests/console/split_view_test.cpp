// The main window's split view: whatever the mouse does to the sash, both panes stay, so the
// service's live log can always be seen again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/splitter.h>

#include <memory>

#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/managerframe.h"
#include "console/mainframe/queueslistctrl.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "pump_until.h"

namespace {

class SplitViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = std::make_unique<MainFrameController>();
    ManagerFrame* frame = controller_->GetFrame();
    splitter_ = dynamic_cast<wxSplitterWindow*>(frame->FindWindow(console_ids::Splitter));
    ASSERT_NE(splitter_, nullptr);
    frame->Show();
    ASSERT_TRUE(PumpUntil([this] { return splitter_->IsShownOnScreen() && splitter_->GetClientSize().y > 200; }));
  }
  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  void Mouse(wxEventType type, int y) {
    wxMouseEvent event(type);
    event.SetEventObject(splitter_);
    event.SetPosition(wxPoint(splitter_->GetClientSize().x / 2, y));
    event.SetLeftDown(type != wxEVT_LEFT_UP);
    splitter_->GetEventHandler()->ProcessEvent(event);
  }
  // On the middle of the sash.
  int SashMiddle() const { return splitter_->GetSashPosition() + splitter_->GetSashSize() / 2; }

  // The sash pressed, dragged to the place and let go there.
  void DragSashTo(int y) {
    Mouse(wxEVT_LEFT_DOWN, SashMiddle());
    Mouse(wxEVT_MOTION, y);
    Mouse(wxEVT_LEFT_UP, y);
  }

  ConsoleMachine machine_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
  wxSplitterWindow* splitter_ = nullptr;
};

TEST_F(SplitViewTest, ADoubleClickOnTheSashKeepsBothPanes) {
  Mouse(wxEVT_LEFT_DCLICK, SashMiddle());
  EXPECT_TRUE(splitter_->IsSplit());
  EXPECT_EQ(splitter_->GetSashPosition(), 75);
}

// Dragged onto an edge, the sash stops where each pane keeps rows of its own, laid out beside
// the sash and not over it, so that the whole sash can be grabbed again.
TEST_F(SplitViewTest, TheSashDraggedOntoAnEdgeStaysInViewWithBothPanes) {
  ManagerFrame* frame = controller_->GetFrame();
  LogHtmlListBox* log = frame->GetLogView();
  QueuesListCtrl* list = frame->GetPrinterList();
  for (int i = 0; i < 20; ++i) log->AddLine(wxString::Format("entry %d", i));
  ASSERT_TRUE(PumpUntil([&] { return log->GetItemCount() == 20; }));
  const int height = splitter_->GetClientSize().y;
  const int least = splitter_->GetMinimumPaneSize();
  ASSERT_GE(least, 2 * log->GetCharHeight());
  for (const int target : {0, 2, height - 1, height + 40, -30, height - least / 2}) {
    SCOPED_TRACE("dragged to " + std::to_string(target));
    DragSashTo(target);
    ASSERT_TRUE(splitter_->IsSplit());
    ASSERT_TRUE(PumpUntil([&] { return list->GetRect().GetBottom() < splitter_->GetSashPosition(); }));
    const int sash = splitter_->GetSashPosition();
    const int sashEnd = sash + splitter_->GetSashSize();
    EXPECT_GE(sash, least);
    EXPECT_LE(sashEnd + least, height);
    EXPECT_EQ(list->GetRect().GetHeight(), sash);
    EXPECT_EQ(log->GetRect().GetTop(), sashEnd);
    EXPECT_EQ(log->GetRect().GetBottom(), height - 1);
    EXPECT_LT(log->GetVisibleRowsBegin(), log->GetVisibleRowsEnd()) << "the log shows a row";
  }
  // It comes back from the edge it was left on.
  DragSashTo(200);
  EXPECT_TRUE(splitter_->IsSplit());
  EXPECT_NEAR(splitter_->GetSashPosition(), 200, splitter_->GetSashSize());
}

}  // namespace
