// The printer list with a name of the longest length beside short ones: every printer stays
// in reach in a window of the console's size, the long name is shown shortened and is whole
// wherever a command or the user reads it.
#include "console/mainframe/queueslistctrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>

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
  for (const std::string name : {"Accounts", "Payroll", "Quarterly"}) {
    const std::string port = "\\\\.\\pipe\\com.velloran.port\\" + name;
    ASSERT_EQ(machine_.Tool({"add-port", port}).exitCode, 0);
    const ProgramRun added = machine_.Tool({"add-printer", name, "--driver", "Velloran PostScript", "--port", port});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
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

TEST_F(PrinterListTest, TheLongNameIsWholeInTheToolTipTheSelectionAndARename) {
  list_->ShowPrinters({L"Alpha", kLongName});
  wxRect place;
  ASSERT_TRUE(list_->GetItemRect(1, place));
  // The list's inner window is where the mouse moves.
  ASSERT_FALSE(list_->GetChildren().empty());
  wxWindow* inner = list_->GetChildren().front();
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(place.GetPosition() + wxPoint(place.width / 2, place.height / 2));
  move.SetEventObject(inner);
  inner->GetEventHandler()->ProcessEvent(move);
  wxString tip = inner->GetToolTipText();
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
