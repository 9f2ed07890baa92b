// Help requests open the shipped help book at the topic's page, through the platform's help hook;
// a missing book or topic opens nothing.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <filesystem>

#include "console/app/help_viewer.h"
#include "console/delivery/write_file_dialog.h"
#include "console/groups/group_dialog_parts.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "engine/scripting/job_properties.h"
#include "platform/files/path_map.h"
#include "platform/shell/html_help.h"
#include "pump_until.h"

namespace {

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The viewer is installed before any request. TearDown clears the help hook again after the
    // owner is destroyed.
    InstallHelpViewer();
    owner_ = new wxFrame(nullptr, wxID_ANY, "owner");
    std::filesystem::create_directories(machine_.Path("program"));
    // The built book is copied to a help folder inside the machine's program folder. A request for
    // program/vl3_help.chm is expected to find it, and one for elsewhere/vl3_help.chm to find
    // nothing.
    std::filesystem::copy(VELLORAN_HELP_DIR, machine_.Path("program/help"), std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    owner_->Destroy();
    platform::SetHtmlHelpHook(nullptr);
  }

  // Asks for a topic of the help file beside a program in the machine's "program" folder.
  wxWindow* AskForTopic(int topic, const std::string& helpFile = "program/vl3_help.chm", wxWindow* from = nullptr) {
    // The machine path is converted to Windows form, the kind of path the program passes to
    // HtmlHelpW. from falls back to the owner frame when null.
    const std::wstring file = platform::ToWindowsPath(machine_.Path(helpFile));
    return static_cast<wxWindow*>(
        platform::HtmlHelpW(from ? from : owner_, file, platform::HH_HELP_CONTEXT, static_cast<std::uintptr_t>(topic)));
  }

  // Empty when the window has no page named "helpPage".
  static wxString ShownPage(wxWindow* help) {
    auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", help));
    return html ? wxFileName(html->GetOpenedPage()).GetFullName() : wxString();
  }

  ConsoleMachine machine_;
  wxFrame* owner_ = nullptr;
};

// Each topic number the console requests, with the page it must open. Since one window is reused,
// each request changes the page of the same window.
TEST_F(HelpViewerTest, EveryTopicTheConsoleAsksForHasItsPage) {
  const std::vector<std::pair<int, const char*>> topics{
      {10, "main_window.html"},       {50, "load_balance.html"}, {70, "reprint.html"},   {80, "write_file.html"},
      {85, "run_program.html"},       {110, "action_list.html"}, {125, "failover.html"}, {130, "send_mail.html"},
      {140, "script.html"},           {145, "accumulate.html"},  {147, "run_as.html"},   {160, "log_message.html"},
      {167, "driver_resolution.html"}};
  for (const auto& [topic, page] : topics) {
    wxWindow* help = AskForTopic(topic);
    // Stops at the first topic that opens no window, naming that topic.
    ASSERT_NE(help, nullptr) << topic;
    EXPECT_EQ(ShownPage(help), page) << topic;
  }
}

// Every property listed by JobProperties must appear on the script page as JobInfo.<name>, so a
// property added without help text fails here.
TEST_F(HelpViewerTest, TheScriptPageListsEveryPropertyOfTheJobObject) {
  wxWindow* help = AskForTopic(140);
  ASSERT_NE(help, nullptr);
  const wxString text = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", help))->ToText();
  for (const JobProperty& property : JobProperties()) {
    EXPECT_NE(text.find(wxString("JobInfo.") + property.name), wxString::npos) << wxString(property.name);
  }
  // In the text form, the cells of a table row come out on separate lines, so the name, its type
  // and "Yes" follow one another.
  EXPECT_NE(text.find("JobInfo.Document\nString\nYes"), wxString::npos) << text;
  EXPECT_NE(text.find("JobInfo.Copies\nLong (a whole number)\nYes"), wxString::npos);
  EXPECT_NE(text.find("Contents"), wxString::npos);
}

// The second request returns the very same window, and that window is a child of the owner frame.
TEST_F(HelpViewerTest, OneHelpWindowIsReusedAndGoesWithItsOwner) {
  wxWindow* first = AskForTopic(10);
  wxWindow* second = AskForTopic(50);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetParent(), owner_);
}

// The first cell of the page that links to the target, in screen coordinates.
wxPoint LinkOnScreen(wxHtmlWindow& html, const wxString& target) {
  // Iterative depth-first walk with an explicit stack. Each popped cell is followed along its
  // siblings, and each sibling's first child is pushed. Only a cell with no children counts as the
  // link, and its middle point is converted from page to scrolled client to screen coordinates.
  // wxDefaultPosition is returned when no cell links to the target.
  std::vector<wxHtmlCell*> cells{html.GetInternalRepresentation()};
  while (!cells.empty()) {
    wxHtmlCell* cell = cells.back();
    cells.pop_back();
    for (; cell; cell = cell->GetNext()) {
      if (wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == target && !cell->GetFirstChild()) {
        const wxPoint middle = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
        return html.ClientToScreen(html.CalcScrolledPosition(middle));
      }
      if (cell->GetFirstChild()) cells.push_back(cell->GetFirstChild());
    }
  }
  return wxDefaultPosition;
}

TEST_F(HelpViewerTest, HelpAskedFromAModalDialogIsUsableBesideIt) {
  // The owner covers the dialog's place at 200,200, so a help window placed naively over its owner
  // would overlap the dialog.
  owner_->SetSize(100, 100, 800, 600);
  owner_->Show();
  ASSERT_TRUE(PumpUntil([this] { return owner_->IsShownOnScreen(); }));
  DialogAnswerer answers;
  wxDialog dialog(owner_, wxID_ANY, "Write File Action", wxPoint(200, 200), wxSize(400, 300));
  wxWindow* help = nullptr;
  wxString opened;
  // The answer runs when the dialog opens. CallAfter defers the work until the dialog's modal loop
  // is running, so the help window is asked for while the dialog is modal.
  answers.Then([&](wxDialog*) {
    wxTheApp->CallAfter([&] {
      help = AskForTopic(80, "program/vl3_help.chm", &dialog);
      if (help && PumpUntil([&] { return help->IsShownOnScreen(); })) {
        auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", help));
        wxUIActionSimulator pointer;
        // A real pointer move and click on the link to index.html, which only works if the help
        // window takes input beside the modal dialog.
        pointer.MouseMove(LinkOnScreen(*html, "index.html"));
        pointer.MouseClick();
        // Waits up to three seconds; the page is read whether or not it changed.
        PumpUntil([&] { return ShownPage(help) == "index.html"; }, std::chrono::seconds(3));
        opened = ShownPage(help);
        EXPECT_FALSE(help->GetScreenRect().Intersects(dialog.GetScreenRect()))
            << help->GetScreenRect().x << "," << help->GetScreenRect().y << " " << help->GetScreenRect().width << " vs "
            << dialog.GetScreenRect().x << "," << dialog.GetScreenRect().y << " " << dialog.GetScreenRect().width;
      }
      // The dialog is ended in every case, so ShowModal returns and the checks after it run.
      dialog.EndModal(wxID_CANCEL);
    });
    return static_cast<int>(wxID_NONE);
  });
  dialog.ShowModal();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(opened, "index.html");
  // It belongs to the main window, not to the dialog, and stays when the dialog has closed.
  EXPECT_EQ(help->GetParent(), owner_);
}

// Its close box (and Alt+F4, which the window manager turns into the same request) closes it
// while the dialog it was asked from stays open.
TEST_F(HelpViewerTest, HelpAskedFromAModalDialogClosesWhileTheDialogStaysOpen) {
  owner_->Show();
  ASSERT_TRUE(PumpUntil([this] { return owner_->IsShownOnScreen(); }));
  DialogAnswerer answers;
  WriteFileDialog dialog(owner_, wxID_ANY, "Write File Action", wxDefaultPosition, group_dialog::kSize,
                         group_dialog::kStyle);
  bool shown = false;
  bool closed = false;
  bool dialogStayedOpen = false;
  answers.Then([&](wxDialog*) {
    wxTheApp->CallAfter([&] {
      // The weak reference becomes null once the help window is destroyed, which lets the wait
      // below test for its destruction.
      wxWeakRef<wxWindow> help(AskForTopic(80, "program/vl3_help.chm", &dialog));
      shown = help && PumpUntil([&] { return help->IsShownOnScreen(); });
      if (shown) {
        // What the window manager sends for the close box.
        gtk_window_close(GTK_WINDOW(help->GetHandle()));
        // Waits up to five seconds for the window to be destroyed.
        closed = PumpUntil([&] { return !help; }, std::chrono::seconds(5));
      }
      // Read before EndModal, while the dialog should still be modal and shown.
      dialogStayedOpen = dialog.IsModal() && dialog.IsShownOnScreen();
      dialog.EndModal(wxID_CANCEL);
    });
    return static_cast<int>(wxID_NONE);
  });
  dialog.ShowModal();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(closed) << "the help window is still there";
  EXPECT_TRUE(dialogStayedOpen);
  // No window named "helpWindow" is left under the owner.
  EXPECT_EQ(wxWindow::FindWindowByName("helpWindow", owner_), nullptr);
}

TEST_F(HelpViewerTest, AMissingTopicOrBookOpensNothing) {
  // Topic 999 has no page, and nothing was copied beside elsewhere/vl3_help.chm.
  EXPECT_EQ(AskForTopic(999), nullptr);
  EXPECT_EQ(AskForTopic(10, "elsewhere/vl3_help.chm"), nullptr);
  EXPECT_EQ(wxWindow::FindWindowByName("helpWindow", owner_), nullptr);
}

}  // namespace
