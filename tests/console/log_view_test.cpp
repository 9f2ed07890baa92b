// The log view: rows are escaped, errors red, links only for the files the program wrote, at
// most 101 rows, dots of the connection attempts joined on one row.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

#include "console/logview/log_line_format.h"
#include "console/logview/loghtmllistbox.h"
#include "pump_until.h"
#include "support/case_name.h"

namespace {

struct FormatCase {
  const char* text;
  const char* markup;
  const char* link;
};

class LogLineFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LogLineFormatTest, BuildsTheRow) {
  const auto& c = GetParam();
  const LogViewLine line = FormatLogLine(wxString::FromUTF8(c.text));
  EXPECT_EQ(line.markup, wxString::FromUTF8(c.markup));
  EXPECT_EQ(line.linkTarget, wxString::FromUTF8(c.link));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LogLineFormatTest,
    ::testing::Values(
        FormatCase{"Connected to Velloran service", "Connected to Velloran service", ""},
        FormatCase{"2026/03/07 09:05 0123 [Error]Cannot read settings file (settings.cpp-62)",
                   "<font color='red'>2026/03/07 09:05 0123 [Error]Cannot read settings file (settings.cpp-62)</font>",
                   ""},
        FormatCase{"2026/03/07 09:05 0123 Writing to file://C:\\Out\\a.prn",
                   "2026/03/07 09:05 0123 Writing to <a href='file://C:\\Out\\a.prn'>C:\\Out\\a.prn</a>",
                   "C:\\Out\\a.prn"},
        FormatCase{"2026/03/07 09:05  Appending to file://C:\\Out\\b.prn",
                   "2026/03/07 09:05  Appending to <a href='file://C:\\Out\\b.prn'>C:\\Out\\b.prn</a>",
                   "C:\\Out\\b.prn"},
        // Markup in the text is shown as text, also inside a link.
        FormatCase{"<b>bold</b> & 'quoted' \"text\"", "&lt;b&gt;bold&lt;/b&gt; &amp; &#39;quoted&#39; &quot;text&quot;",
                   ""},
        FormatCase{"2026/03/07 09:05 0123 Writing to file://C:\\Out\\x'><b>.prn",
                   "2026/03/07 09:05 0123 Writing to <a href='file://C:\\Out\\x&#39;&gt;&lt;b&gt;.prn'>"
                   "C:\\Out\\x&#39;&gt;&lt;b&gt;.prn</a>",
                   "C:\\Out\\x'><b>.prn"},
        // A file reference that the program did not write itself (a job's document name in a
        // logged message) stays text.
        FormatCase{"2026/03/07 09:05 0123 Printed x file://C:\\Windows\\evil.exe",
                   "2026/03/07 09:05 0123 Printed x file://C:\\Windows\\evil.exe", ""},
        FormatCase{"Writing to file://C:\\a.prn", "Writing to file://C:\\a.prn", ""}),
    test_support::NameCasesBy([](const FormatCase& c) { return c.text; }));

// Opens the view's own operations to the tests.
class TestLogView : public LogHtmlListBox {
 public:
  using LogHtmlListBox::LogHtmlListBox;
  using LogHtmlListBox::OnLinkClicked;
};

class LogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "log view");
    view_ = new TestLogView(frame_, 10093);
    view_->SetFolderOpener([this](const wxString& path) { opened_.push_back(path); });
  }
  void TearDown() override { frame_->Destroy(); }

  void Click(size_t row, const wxString& href) { view_->OnLinkClicked(row, wxHtmlLinkInfo(href)); }
  // The rows added so far shown, as the window's event loop shows them once it is idle.
  void ShowAdded() { wxTheApp->ProcessPendingEvents(); }
  void Add(const wxString& text) {
    view_->AddLine(text);
    ShowAdded();
  }
  // The frame on the screen with a view of about six rows, following its 40 rows.
  void ShowFortyRows() {
    frame_->SetClientSize(400, 120);
    view_->SetSize(frame_->GetClientSize());
    frame_->Show();
    ASSERT_TRUE(PumpUntil([this] { return view_->IsShownOnScreen(); }));
    for (int i = 1; i <= 40; ++i) view_->AddLine(wxString::Format("L%d", i));
    ShowAdded();
    ASSERT_GT(view_->GetVisibleRowsBegin(), 0u);
    ASSERT_EQ(view_->GetVisibleRowsEnd(), 40u);
  }

  wxFrame* frame_ = nullptr;
  TestLogView* view_ = nullptr;
  std::vector<wxString> opened_;
};

TEST_F(LogViewTest, HoldsAtMost101RowsDroppingTheOldest) {
  for (int i = 1; i <= 102; ++i) view_->AddLine(wxString::Format("L%d", i));
  ShowAdded();
  ASSERT_EQ(view_->GetLineCount(), 101u);
  wxString expected;
  for (int i = 2; i <= 102; ++i) expected += wxString::Format("L%d\r\n", i);
  EXPECT_EQ(view_->GetText(), expected);
  EXPECT_EQ(view_->OnGetItem(0), "L2");
  EXPECT_EQ(view_->OnGetItem(101), "*");
  EXPECT_EQ(view_->GetSelection(), 100);
}

TEST_F(LogViewTest, DotsOfConnectionAttemptsJoinTheLastRow) {
  view_->AddLine(".");
  view_->AddLine(".");
  view_->AddLine("Connecting to Velloran service");
  view_->AddLine(".");
  view_->AddLine(".");
  EXPECT_EQ(view_->GetText(), "..\r\nConnecting to Velloran service..\r\n");
}

TEST_F(LogViewTest, ClearEmptiesTheViewAndCopiesNothing) {
  view_->AddLine("one");
  view_->Clear();
  EXPECT_EQ(view_->GetLineCount(), 0u);
  EXPECT_EQ(view_->GetText(), "");
  EXPECT_EQ(view_->GetItemCount(), 0u);
}

TEST_F(LogViewTest, ALinkShowsTheFolderOfTheFileItsRowNamed) {
  view_->AddLine("2026/03/07 09:05 0123 Writing to file://C:\\Out\\a.prn");
  view_->AddLine("2026/03/07 09:05 0123 plain text");
  Click(0, "file://C:\\Somewhere\\else.exe");  // the row's own target counts, not the markup's
  Click(1, "file://C:\\Out\\a.prn");           // a row without a link of its own
  Click(0, "http://example.invalid/");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "C:\\Out\\a.prn");
}

// A file that could not be written loses its link; one written before an action that failed
// before it named a file (its folder could not be made) keeps it.
TEST_F(LogViewTest, AFileThatCouldNotBeWrittenLosesItsLink) {
  view_->AddLine("2026/03/07 09:05 0123 Writing to file://C:\\Out\\a.prn");
  view_->AddLine(
      "2026/03/07 09:05 0123 [Error]The Write File action failed for the printer \"Sales\": WriteFile action: The "
      "folder for the file C:\\Out\\blocker\\c.prn could not be made: The system cannot find the path specified. "
      "(path.cpp-56)");
  view_->AddLine("2026/03/07 09:05 0123 Writing to file://\\\\server\\gone\\b.prn");
  view_->AddLine(
      "2026/03/07 09:05 0123 [Error]The Write File action failed for the printer \"Sales\": WriteFile action: Error "
      "writing file Access is denied.");
  Click(0, "file://C:\\Out\\a.prn");
  Click(2, "file://\\\\server\\gone\\b.prn");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "C:\\Out\\a.prn");
  EXPECT_NE(view_->OnGetItem(0).find("<a href='file://C:\\Out\\a.prn'>"), wxString::npos);
  EXPECT_EQ(view_->OnGetItem(2), "2026/03/07 09:05 0123 Writing to file://\\\\server\\gone\\b.prn");
}

// What the rows say, as the user reads them: copied to the clipboard as plain text.
TEST_F(LogViewTest, TheTextIsTheRowsAsReadWithoutMarkupOrEntities) {
  view_->AddLine("Connecting to Velloran service");
  view_->AddLine(".");
  view_->AddLine("2026/03/07 09:05 0001 [Error]<b>Bob's</b> & \"job\"");
  view_->AddLine("2026/03/07 09:05 0001 Writing to file://C:\\Out\\x'<b>.prn");
  view_->AddLine("2026/03/07 09:05 0001 Printed x file://C:\\a.prn");
  EXPECT_EQ(view_->GetText(),
            "Connecting to Velloran service.\r\n"
            "2026/03/07 09:05 0001 [Error]<b>Bob's</b> & \"job\"\r\n"
            "2026/03/07 09:05 0001 Writing to C:\\Out\\x'<b>.prn\r\n"
            "2026/03/07 09:05 0001 Printed x file://C:\\a.prn\r\n");
}

// New entries are followed while the last row is in view; a reader scrolled up to an older
// row keeps it in view, also when the oldest rows go.
TEST_F(LogViewTest, FollowsNewEntriesOnlyWhenTheLastRowWasInView) {
  ShowFortyRows();

  view_->ScrollToRow(5);
  ASSERT_EQ(view_->GetVisibleRowsBegin(), 5u);
  Add("L41");
  EXPECT_EQ(view_->GetVisibleRowsBegin(), 5u);
  EXPECT_LT(view_->GetVisibleRowsEnd(), 41u);

  view_->ScrollToRow(40);
  Add("L42");
  EXPECT_EQ(view_->GetVisibleRowsEnd(), 42u);
  EXPECT_EQ(view_->GetSelection(), 41);

  for (int i = 43; i <= 101; ++i) Add(wxString::Format("L%d", i));
  view_->ScrollToRow(10);
  const wxString read = view_->OnGetItem(10);
  Add("L102");
  ASSERT_EQ(view_->GetLineCount(), 101u);
  EXPECT_EQ(view_->OnGetItem(view_->GetVisibleRowsBegin()), read);

  // A burst that drops several of the oldest rows at once.
  for (int i = 103; i <= 107; ++i) view_->AddLine(wxString::Format("L%d", i));
  ShowAdded();
  EXPECT_EQ(view_->OnGetItem(view_->GetVisibleRowsBegin()), read);
  EXPECT_LT(view_->GetVisibleRowsEnd(), 101u);
}

// The window or the divider made the view lower or higher: a view that showed the last row
// shows it again and goes on following new entries; one scrolled up to an older row keeps it.
TEST_F(LogViewTest, AResizedViewFollowsNewEntriesWhenItShowedTheLastRow) {
  ShowFortyRows();
  for (const int height : {60, 30, 200, 90}) {
    SCOPED_TRACE(height);
    view_->SetSize(400, height);
    ASSERT_TRUE(PumpUntil([&] { return view_->GetVisibleRowsEnd() == view_->GetLineCount(); }));
    Add(wxString::Format("after %d", height));
    EXPECT_EQ(view_->GetVisibleRowsEnd(), view_->GetLineCount());
    EXPECT_EQ(view_->GetSelection(), static_cast<int>(view_->GetLineCount()) - 1);
  }

  view_->ScrollToRow(3);
  view_->SetSize(400, 40);
  wxTheApp->ProcessIdle();
  ShowAdded();
  Add("while scrolled up");
  EXPECT_EQ(view_->GetVisibleRowsBegin(), 3u);
  EXPECT_LT(view_->GetVisibleRowsEnd(), view_->GetLineCount());
}

}  // namespace
