// The printer list with a name of the longest length beside short ones: every printer stays
// in reach in a window of the console's size, the long name is shown shortened and is whole
// wherever a command or the user reads it.
#include "console/mainframe/queueslistctrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/mainframe/mainframecontroller.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "engine/changes/printer_name.h"
#include "pump_until.h"

namespace {

// Without a space, so no line or label can be broken between words.
const std::wstring kLongName = L"Accounts" + std::wstring(kMaxPrinterNameLength - 9, L'X') + L"9";

class PrinterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = std::make_unique<MainFrameController>();
    list_ = controller_->GetFrame()->GetPrinterList();
    controller_->GetFrame()->Show();
    ASSERT_TRUE(PumpUntil([this] { return list_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  // A printer on a pipe port of its own, as the New command makes it.
  void AddVirtualPrinter(const std::string& name) {
    const std::string port = "\\\\.\\pipe\\com.velloran.port\\" + name;
    ASSERT_EQ(machine_.Tool({"add-port", port}).exitCode, 0);
    const ProgramRun added = machine_.Tool({"add-printer", name, "--driver", "Velloran PostScript", "--port", port});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }

  // Numbered printers "01", "02" ... count, shown in a new main window of 600 x 500 px; the
  // splitter that holds the list.
  wxSplitterWindow* ShowNumberedPrinters(int count) {
    for (int i = 1; i <= count; ++i) AddVirtualPrinter((i < 10 ? "0" : "") + std::to_string(i));
    controller_ = std::make_unique<MainFrameController>();
    list_ = controller_->GetFrame()->GetPrinterList();
    controller_->GetFrame()->SetSize(600, 500);
    controller_->GetFrame()->Show();
    EXPECT_TRUE(PumpUntil([this] { return list_->IsShownOnScreen(); }));
    return dynamic_cast<wxSplitterWindow*>(list_->GetParent());
  }

  ConsoleMachine machine_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
  QueuesListCtrl* list_ = nullptr;
};

TEST_F(PrinterListTest, EveryPrinterCanBeScrolledIntoViewBesideAMaximumLengthName) {
  const std::vector<std::wstring> names{L"Alpha", kLongName, L"Beta", L"Gamma", L"Zulu"};
  list_->ShowPrinters(names);
  const wxRect visible(wxPoint(0, 0), list_->GetClientSize());
  for (long item = 0; item < list_->GetItemCount(); ++item) {
    list_->EnsureVisible(item);
    wxRect place;
    // The list is only as tall as the sash leaves it, about one row of printers; scrolled into
    // view, an item may still stand a few pixels beyond the edge, but never out of reach.
    const auto inView = [&] {
      const wxRect shown = wxRect(place).Intersect(visible);
      return shown.width == place.width && shown.height * 10 >= place.height * 9;
    };
    PumpUntil([&] { return list_->GetItemRect(item, place) && inView(); }, std::chrono::milliseconds(500));
    EXPECT_TRUE(inView()) << "item " << item << " at " << place.x << "," << place.y << " size " << place.width << "x"
                          << place.height << " outside " << visible.width << "x" << visible.height;
    EXPECT_EQ(list_->GetPrinterName(item), names[static_cast<std::size_t>(item)]);
  }
  EXPECT_LE(list_->GetTextExtent(list_->GetItemText(1)).x, QueuesListCtrl::kMaxLabelWidth);
  EXPECT_EQ(list_->GetItemText(0), L"Alpha");
}

TEST_F(PrinterListTest, ThreePrintersAreAllInViewAtTheStartUpSize) {
  for (const std::string name : {"Accounts", "Payroll", "Quarterly"}) AddVirtualPrinter(name);
  // The console as it starts: the list filled before its window is first shown.
  controller_ = std::make_unique<MainFrameController>();
  list_ = controller_->GetFrame()->GetPrinterList();
  controller_->GetFrame()->Show();
  ASSERT_TRUE(PumpUntil([this] { return list_->IsShownOnScreen(); }));
  ASSERT_EQ(list_->GetItemCount(), 3);
  const wxRect visible(wxPoint(0, 0), list_->GetClientSize());
  const auto allInView = [&] {
    for (long item = 0; item < list_->GetItemCount(); ++item) {
      wxRect place;
      if (!list_->GetItemRect(item, place) || !visible.Contains(place)) return false;
    }
    return true;
  };
  PumpUntil(allInView, std::chrono::milliseconds(500));
  for (long item = 0; item < list_->GetItemCount(); ++item) {
    wxRect place;
    ASSERT_TRUE(list_->GetItemRect(item, place));
    EXPECT_TRUE(visible.Contains(place)) << "item " << item << " at " << place.x << "," << place.y << " size "
                                         << place.width << "x" << place.height << " outside " << visible.width << "x"
                                         << visible.height;
  }
}

// Icons read in rows, left to right and then the next row, wrapping at the pane's width
// whatever its height, so that none stands beyond the right edge; a newly made printer is
// scrolled into view.
TEST_F(PrinterListTest, ManyPrintersReadInRowsAtEveryHeightAndANewOneIsInView) {
  AddVirtualPrinter("Beta");
  ShowNumberedPrinters(11);
  ASSERT_EQ(list_->GetItemCount(), 12);

  const auto expectRows = [this](const char* pane) {
    SCOPED_TRACE(pane);
    const int width = list_->GetClientSize().x;
    int rows = 1;
    wxRect before;
    for (long item = 0; item < list_->GetItemCount(); ++item) {
      wxRect place;
      ASSERT_TRUE(list_->GetItemRect(item, place));
      EXPECT_LE(place.GetRight(), width) << "item " << item << " beyond the right edge";
      if (item > 0) {
        EXPECT_GE(place.y, before.y) << "item " << item;
        if (place.y == before.y) {
          EXPECT_GT(place.x, before.x) << "item " << item;
        } else {
          ++rows;
        }
      }
      before = place;
    }
    EXPECT_GT(rows, 1) << "twelve printers fit no row of " << width << " pixels";
  };
  expectRows("the start-up height");
  auto* splitter = dynamic_cast<wxSplitterWindow*>(list_->GetParent());
  ASSERT_NE(splitter, nullptr);
  splitter->SetSashPosition(300);
  ASSERT_TRUE(PumpUntil([this] { return list_->GetClientSize().y > 200; }));
  expectRows("a taller pane");
  // Down goes to the printer below.
  list_->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = WXK_DOWN;
  list_->GetEventHandler()->ProcessEvent(down);
  const long below = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  wxRect from;
  wxRect to;
  ASSERT_TRUE(list_->GetItemRect(1, from));
  ASSERT_TRUE(list_->GetItemRect(below, to));
  EXPECT_GT(to.y, from.y);
  EXPECT_EQ(to.x, from.x);

  // Made by the New command, which selects the new printer: at the start-up height it is in a
  // row below the one in view.
  splitter->SetSashPosition(75);
  ASSERT_TRUE(PumpUntil([this] { return list_->GetClientSize().y < 100; }));
  AddVirtualPrinter("Zulu");
  controller_->RefreshPrinters("Zulu");
  const long zulu = list_->FindPrinter(L"Zulu");
  ASSERT_EQ(zulu, 12);
  EXPECT_EQ(controller_->GetSelectedPrinter(), "Zulu");
  const wxRect visible(wxPoint(0, 0), list_->GetClientSize());
  wxRect place;
  PumpUntil([&] { return list_->GetItemRect(zulu, place) && visible.Contains(place); }, std::chrono::milliseconds(500));
  EXPECT_TRUE(visible.Contains(place)) << "at " << place.x << "," << place.y << " size " << place.width << "x"
                                       << place.height << " outside " << visible.width << "x" << visible.height;
}

// The list scrolled as far down as its scroll bar or the mouse wheel takes it, at pane heights
// about one and two rows tall and between: the last row is in view, not a blank pane below it.
TEST_F(PrinterListTest, ScrolledToTheEndTheLastRowIsInView) {
  auto* splitter = ShowNumberedPrinters(14);
  ASSERT_NE(splitter, nullptr);
  const long last = list_->GetItemCount() - 1;
  for (const int sash : {75, 90, 110, 140, 170}) {
    SCOPED_TRACE("sash at " + std::to_string(sash));
    splitter->SetSashPosition(sash);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(list_->GetSize().y - sash) < 10; }));
    list_->Scroll(-1, 1000);
    const wxRect visible(wxPoint(0, 0), list_->GetClientSize());
    wxRect place;
    PumpUntil([&] { return list_->GetItemRect(last, place) && visible.Contains(place); },
              std::chrono::milliseconds(300));
    EXPECT_TRUE(visible.Contains(place)) << "at " << place.x << "," << place.y << " size " << place.width << "x"
                                         << place.height << " outside " << visible.width << "x" << visible.height;
  }
}

// A wheel notch, as the toolkit reports one, moves at most the rows the pane shows: with a pane
// one row tall, every row of printers is in view on the way down and on the way back.
TEST_F(PrinterListTest, AWheelNotchMovesNoMoreRowsThanThePaneShows) {
  auto* splitter = ShowNumberedPrinters(30);
  ASSERT_NE(splitter, nullptr);
  const auto wheel = [this](int notches) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(list_);
    event.m_wheelRotation = -120 * notches;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    list_->GetEventHandler()->ProcessEvent(event);
  };
  for (const int sash : {75, 160, 250}) {
    SCOPED_TRACE("sash at " + std::to_string(sash));
    splitter->SetSashPosition(sash);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(list_->GetSize().y - sash) < 10; }));
    list_->Scroll(-1, 0);
    wxRect first;
    ASSERT_TRUE(list_->GetItemRect(0, first));
    const int rowsShown = std::max(1, list_->GetClientSize().y / first.height);
    int top = list_->GetViewStart().y;
    for (int notch = 0; notch < 12; ++notch) {
      wheel(1);
      const int moved = list_->GetViewStart().y - top;
      EXPECT_GE(moved, 0);
      EXPECT_LE(moved, std::min(3, rowsShown)) << "notch " << notch;
      top = list_->GetViewStart().y;
    }
    EXPECT_GT(top, 0);
    wheel(-2);
    EXPECT_LE(top - list_->GetViewStart().y, 2 * std::min(3, rowsShown));
  }
}

// With the real pointer: a click selects a printer, a right click selects it and asks for its
// menu, a double click asks for its editing, and a click beside the icons drops the selection.
TEST_F(PrinterListTest, TheMouseSelectsAPrinterAndAsksForItsMenuAndItsEditing) {
  list_->ShowPrinters({L"Alpha", L"Beta", L"Gamma"});
  long rightClicked = -1;
  long activated = -1;
  // Taken here, so that no menu or wizard opens.
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [&](wxListEvent& event) { rightClicked = event.GetIndex(); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&](wxListEvent& event) { activated = event.GetIndex(); });
  const auto onIcon = [this](long item) {
    wxRect icon;
    EXPECT_TRUE(list_->GetItemRect(item, icon, wxLIST_RECT_ICON));
    return list_->ClientToScreen(icon.GetPosition() + wxPoint(icon.width / 2, icon.height / 2));
  };
  wxUIActionSimulator mouse;
  mouse.MouseMove(onIcon(1));
  mouse.MouseClick();
  EXPECT_TRUE(PumpUntil([this] { return controller_->GetSelectedPrinter() == "Beta"; }, std::chrono::seconds(3)));
  mouse.MouseMove(onIcon(2));
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return rightClicked == 2; }, std::chrono::seconds(3)));
  EXPECT_EQ(controller_->GetSelectedPrinter(), "Gamma");
  mouse.MouseMove(onIcon(0));
  mouse.MouseDblClick();
  EXPECT_TRUE(PumpUntil([&] { return activated == 0; }, std::chrono::seconds(3)));
  mouse.MouseMove(list_->ClientToScreen(wxPoint(list_->GetClientSize().x - 5, list_->GetClientSize().y - 5)));
  mouse.MouseClick();
  EXPECT_TRUE(PumpUntil([this] { return controller_->GetSelectedPrinter().empty(); }, std::chrono::seconds(3)));
}

// The tool tip names the printer under the pointer once the rows have moved beneath it: after a
// wheel scroll, and after a rename, not the one that was there before.
TEST_F(PrinterListTest, TheToolTipFollowsTheRowsThatMoveUnderThePointer) {
  auto* splitter = ShowNumberedPrinters(30);
  ASSERT_NE(splitter, nullptr);
  splitter->SetSashPosition(250);
  ASSERT_TRUE(PumpUntil([&] { return std::abs(list_->GetSize().y - 250) < 10; }));
  list_->Scroll(-1, 0);
  const auto tip = [this] {
    wxString text = list_->GetToolTipText();
    text.Replace(L"\u200B", L"");
    return text;
  };
  wxRect first;
  ASSERT_TRUE(list_->GetItemRect(0, first, wxLIST_RECT_ICON));
  const wxPoint onFirst = first.GetPosition() + wxPoint(first.width / 2, first.height / 2);
  wxUIActionSimulator mouse;
  mouse.MouseMove(list_->ClientToScreen(onFirst));
  ASSERT_TRUE(PumpUntil([&] { return tip() == list_->GetPrinterName(0); }, std::chrono::seconds(3))) << tip();

  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.SetEventObject(list_);
  wheel.SetPosition(onFirst);
  wheel.m_wheelRotation = -120;
  wheel.m_wheelDelta = 120;
  wheel.m_linesPerAction = 1;
  list_->GetEventHandler()->ProcessEvent(wheel);
  ASSERT_GT(list_->GetViewStart().y, 0);
  int flags = 0;
  const long under = list_->HitTest(onFirst, flags);
  ASSERT_GT(under, 0);
  EXPECT_EQ(tip(), list_->GetPrinterName(under));

  list_->SetPrinterName(under, L"Renamed");
  EXPECT_EQ(tip(), L"Renamed");
}

TEST_F(PrinterListTest, TheLongNameIsWholeInTheToolTipTheSelectionAndARename) {
  list_->ShowPrinters({L"Alpha", kLongName});
  wxRect place;
  ASSERT_TRUE(list_->GetItemRect(1, place));
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(place.GetPosition() + wxPoint(place.width / 2, place.height / 2));
  move.SetEventObject(list_);
  list_->GetEventHandler()->ProcessEvent(move);
  wxString tip = list_->GetToolTipText();
  tip.Replace(L"\u200B", L"");
  EXPECT_EQ(tip, kLongName);

  list_->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(controller_->GetSelectedPrinter(), kLongName);
  const std::wstring renamed = L"Z" + kLongName.substr(1);
  list_->SetPrinterName(1, renamed);
  EXPECT_EQ(list_->FindPrinter(renamed), 1);
  EXPECT_EQ(list_->FindPrinter(kLongName), -1);
  EXPECT_EQ(controller_->GetSelectedPrinter(), renamed);

  // A longer name is read whole at once, not cut to the width of the name before.
  list_->ShowPrinters({L"Qrt"});
  list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxRect renamedPlace;
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));  // laid out and painted as the user sees it
  list_->SetPrinterName(0, L"Quarterly");
  ASSERT_TRUE(list_->GetItemRect(0, renamedPlace, wxLIST_RECT_LABEL));
  EXPECT_GE(renamedPlace.width, list_->GetTextExtent(L"Quarterly").x);
}

}  // namespace
