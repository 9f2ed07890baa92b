// Help requests open the shipped help book at the topic's page, through the platform's help hook;
// a missing book or topic opens nothing.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>

#include <filesystem>

#include "console/app/help_viewer.h"
#include "console_machine.h"
#include "platform/files/path_map.h"
#include "platform/shell/html_help.h"

namespace {

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHelpViewer();
    owner_ = new wxFrame(nullptr, wxID_ANY, "owner");
    std::filesystem::create_directories(machine_.Path("program"));
    std::filesystem::copy(VELLORAN_HELP_DIR, machine_.Path("program/help"), std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    owner_->Destroy();
    platform::SetHtmlHelpHook(nullptr);
  }

  // Asks for a topic of the help file beside a program in the machine's "program" folder.
  wxWindow* AskForTopic(int topic, const std::string& helpFile = "program/vl3_help.chm") {
    const std::wstring file = platform::ToWindowsPath(machine_.Path(helpFile));
    return static_cast<wxWindow*>(platform::HtmlHelpW(owner_, file, platform::HH_HELP_CONTEXT, topic));
  }

  static wxString ShownPage(wxWindow* help) {
    auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("helpPage", help));
    return html ? wxFileName(html->GetOpenedPage()).GetFullName() : wxString();
  }

  ConsoleMachine machine_;
  wxFrame* owner_ = nullptr;
};

TEST_F(HelpViewerTest, EveryTopicTheConsoleAsksForHasItsPage) {
  const std::vector<std::pair<int, const char*>> topics{
      {10, "main_window.html"},       {50, "load_balance.html"}, {70, "reprint.html"},   {80, "write_file.html"},
      {85, "run_program.html"},       {110, "action_list.html"}, {125, "failover.html"}, {130, "send_mail.html"},
      {140, "script.html"},           {145, "accumulate.html"},  {147, "run_as.html"},   {160, "log_message.html"},
      {167, "driver_resolution.html"}};
  for (const auto& [topic, page] : topics) {
    wxWindow* help = AskForTopic(topic);
    ASSERT_NE(help, nullptr) << topic;
    EXPECT_EQ(ShownPage(help), page) << topic;
  }
}

TEST_F(HelpViewerTest, OneHelpWindowIsReusedAndGoesWithItsOwner) {
  wxWindow* first = AskForTopic(10);
  wxWindow* second = AskForTopic(50);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetParent(), owner_);
}

TEST_F(HelpViewerTest, AMissingTopicOrBookOpensNothing) {
  EXPECT_EQ(AskForTopic(999), nullptr);
  EXPECT_EQ(AskForTopic(10, "elsewhere/vl3_help.chm"), nullptr);
  EXPECT_EQ(wxWindow::FindWindowByName("helpWindow", owner_), nullptr);
}

}  // namespace
