// The printer list by keyboard, with real key presses on the test's X server: the controller
// takes Delete for itself and leaves every other key to the list and the window, so the arrow
// keys move the selection and a menu opens by its Alt letter while the list has the focus.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <memory>

#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "dialog_answerer.h"
#include "pump_until.h"

namespace {

class ListKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = std::make_unique<MainFrameController>();
    frame_ = controller_->GetFrame();
    list_ = frame_->GetPrinterList();
    list_->ShowPrinters({L"Office", L"Drafts"});
    list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(PumpUntil([this] { return frame_->IsShownOnScreen(); }));
    // Without a window manager the keyboard goes to the window under the pointer.
    simulator_.MouseMove(list_->GetScreenRect().GetPosition() + wxPoint(10, 10));
    list_->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return ListHasFocus(); })) << "the printer list cannot take the focus";
  }

  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  // The list takes the focus in its inner window.
  bool ListHasFocus() const {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && (focus == list_ || focus->GetParent() == list_);
  }

  long Selected() const { return list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

  wxUIActionSimulator simulator_;
  DialogAnswerer answers_;
  std::unique_ptr<MainFrameController> controller_;
  ManagerFrame* frame_ = nullptr;
  QueuesListCtrl* list_ = nullptr;
};

TEST_F(ListKeyboardTest, ArrowKeysMoveTheSelection) {
  ASSERT_EQ(Selected(), 0);
  // Both printers stand in one row.
  simulator_.Char(WXK_RIGHT);
  EXPECT_TRUE(PumpUntil([this] { return Selected() == 1; })) << "Right left the selection on " << Selected();
  simulator_.Char(WXK_HOME);
  EXPECT_TRUE(PumpUntil([this] { return Selected() == 0; })) << "Home left the selection on " << Selected();
  EXPECT_TRUE(answers_.Boxes().empty());
}

TEST_F(ListKeyboardTest, DeleteAsksWhetherToRemoveTheSelectedPrinter) {
  answers_.ThenReturn(wxID_NO);
  simulator_.Char(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([this] { return !answers_.Boxes().empty(); })) << "Delete asked nothing";
  EXPECT_EQ(answers_.Boxes()[0].text, L"Are you sure you want to remove the printer \"Office\" and all its actions?");
  EXPECT_EQ(list_->GetItemCount(), 2);
}

TEST_F(ListKeyboardTest, AltAndTheMenuLetterOpenTheToolsMenu) {
  const wxMenu* tools = frame_->GetMenuBar()->GetMenu(frame_->GetMenuBar()->FindMenu("Tools"));
  const wxMenu* opened = nullptr;
  frame_->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
    opened = event.GetMenu();
    event.Skip();
  });
  simulator_.Char('t', wxMOD_ALT);
  EXPECT_TRUE(PumpUntil([&opened] { return opened != nullptr; }, std::chrono::seconds(5))) << "Alt+T opened no menu";
  EXPECT_EQ(opened, tools);
  simulator_.Char(WXK_ESCAPE);
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(answers_.Boxes().empty());
}

}  // namespace
