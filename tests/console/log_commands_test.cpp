// The log view's popup commands on the main window: Copy puts the view's text on the
// clipboard; Save copies the whole log file to the file the user picks, and says so in the view.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/log.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"
#include "support/whole_file.h"

namespace {

class LogCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { controller_ = std::make_unique<MainFrameController>(); }
  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  LogHtmlListBox* View() const { return controller_->GetFrame()->GetLogView(); }
  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  static void PutOnClipboard(const wxString& text) {
    wxClipboardLocker clipboard;
    ASSERT_TRUE(!!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(text));
  }
  static wxString ClipboardText() {
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->GetData(data)) return "(nothing)";
    return data.GetText();
  }

  // The save dialog that opens next is answered OK with the file, after its settings are checked.
  void ThenSaveTo(const std::string& path) {
    dialogs_.Then([path](wxDialog* dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(dialog);
      EXPECT_NE(files, nullptr);
      if (files == nullptr) return static_cast<int>(wxID_CANCEL);
      EXPECT_EQ(files->GetMessage(), "Save log file");
      EXPECT_EQ(files->GetWildcard(), "*.txt");
      EXPECT_TRUE(files->HasFlag(wxFD_SAVE) && files->HasFlag(wxFD_OVERWRITE_PROMPT));
      // The chooser takes the name only once it has read the folder, as it does for a user.
      const wxString wanted = wxString::FromUTF8(path);
      files->SetPath(wanted);
      EXPECT_TRUE(PumpUntil([&] { return files->GetPath() == wanted; })) << files->GetPath();
      return static_cast<int>(wxID_OK);
    });
  }

  ConsoleMachine machine_;
  MessageBoxRecorder messageBoxes_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
};

TEST_F(LogCommandsTest, CopyPutsTheViewsRowsWithTheirMarkupOnTheClipboard) {
  PutOnClipboard("older text");
  Command(console_ids::PopupCopyLog);
  EXPECT_EQ(ClipboardText(), "");  // an empty view copies an empty text

  View()->AddLine("Connecting to Velloran service");
  View()->AddLine(".");
  View()->AddLine("2026/03/07 09:05 0001 [Error]<b>x</b>");
  Command(console_ids::PopupCopyLog);
  EXPECT_EQ(ClipboardText(),
            "Connecting to Velloran service.\r\n"
            "<font color='red'>2026/03/07 09:05 0001 [Error]&lt;b&gt;x&lt;/b&gt;</font>\r\n");
}

TEST_F(LogCommandsTest, SaveCopiesTheWholeLogFileAndReplacesAnExistingOne) {
  Log::Instance().Message(L"an entry older than the view", false, nullptr);
  const std::string target = machine_.Path("saved.txt");
  std::ofstream(target) << "an older save";

  ThenSaveTo(target);
  Command(console_ids::PopupSaveLog);

  EXPECT_EQ(dialogs_.Unanswered(), 0);
  const std::string log = ReadWholeFile(machine_.Path("vllog.txt"));  // where init puts the log
  EXPECT_NE(log.find("an entry older than the view"), std::string::npos) << log;
  EXPECT_EQ(ReadWholeFile(target), log);
  EXPECT_EQ(View()->GetText(), "Log file saved.\r\n");
  EXPECT_TRUE(messageBoxes_.boxes.empty());
}

TEST_F(LogCommandsTest, AFailedSaveShowsTheErrorWithItsSourceLineAndACancelledOneDoesNothing) {
  // A folder of that name stands in the way of the copy.
  const std::string target = machine_.Path("saved.txt");
  std::filesystem::create_directory(target);
  ThenSaveTo(target);
  Command(console_ids::PopupSaveLog);
  ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_NE(messageBoxes_.boxes[0].text.find(L"(mainframecontroller.cpp - 744)"), std::wstring::npos)
      << wxString(messageBoxes_.boxes[0].text).utf8_string();
  EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran");
  EXPECT_EQ(messageBoxes_.boxes[0].type, platform::MB_ICONERROR);

  dialogs_.ThenReturn(wxID_CANCEL);
  Command(console_ids::PopupSaveLog);
  EXPECT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_EQ(View()->GetLineCount(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(target));
  EXPECT_EQ(dialogs_.Unanswered(), 0);
}

}  // namespace
