// The log view's popup commands on the main window: Copy puts the view's text on the
// clipboard; Save copies the whole log file to the file the user picks, and says so in the view.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/exception.h"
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

// Each test gets its own main window controller. TearDown drops it and then runs idle processing,
// so windows queued for deletion are gone before the next test builds another.
class LogCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { controller_ = std::make_unique<MainFrameController>(); }
  void TearDown() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
  }

  LogHtmlListBox* View() const { return controller_->GetFrame()->GetLogView(); }
  // Sends a menu command straight to the main frame's handler, the way the view's popup menu or
  // the menu bar would.
  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  // The locker holds the clipboard open for its scope. The assertion ends the calling helper if
  // the clipboard cannot be opened.
  static void PutOnClipboard(const wxString& text) {
    wxClipboardLocker clipboard;
    ASSERT_TRUE(!!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(text));
  }
  // "(nothing)" tells a closed or textless clipboard apart from an empty copied text.
  static wxString ClipboardText() {
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->GetData(data)) return "(nothing)";
    return data.GetText();
  }

  // The save dialog that opens next is answered OK with the file, after its settings are checked.
  void ThenSaveTo(const std::string& path) {
    // path is captured by value because the answer runs later, when the command opens its dialog.
    dialogs_.Then([path](wxDialog* dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(dialog);
      EXPECT_NE(files, nullptr);
      // Another kind of dialog is cancelled, so the command never receives a path from it.
      if (files == nullptr) return static_cast<int>(wxID_CANCEL);
      EXPECT_EQ(files->GetMessage(), "Save log file");
      EXPECT_EQ(files->GetWildcard(), "*.txt");
      EXPECT_TRUE(files->HasFlag(wxFD_SAVE) && files->HasFlag(wxFD_OVERWRITE_PROMPT));
      // The chooser takes the name only once it has read the folder, as it does for a user.
      const wxString wanted = wxString::FromUTF8(path);
      // The path is set, then the loop pumps until the chooser reports it back, before OK is
      // returned.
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

TEST_F(LogCommandsTest, CopyPutsTheViewsRowsAsShownOnTheClipboard) {
  // Older text is put on the clipboard first, so an empty copy shows that it replaced the
  // clipboard rather than leaving it untouched.
  PutOnClipboard("older text");
  Command(console_ids::PopupCopyLog);
  EXPECT_EQ(ClipboardText(), "");  // an empty view copies an empty text

  View()->AddLine("Connecting to Velloran service");
  View()->AddLine(".");
  View()->AddLine("2026/03/07 09:05 0001 [Error]<b>Bob's</b> job");
  View()->AddLine("2026/03/07 09:05 0001 Writing to file://C:\\Out\\a.prn");
  Command(console_ids::PopupCopyLog);
  EXPECT_EQ(ClipboardText(),
            "Connecting to Velloran service.\r\n"
            "2026/03/07 09:05 0001 [Error]<b>Bob's</b> job\r\n"
            "2026/03/07 09:05 0001 Writing to C:\\Out\\a.prn\r\n");
}

TEST_F(LogCommandsTest, SaveCopiesTheWholeLogFileAndReplacesAnExistingOne) {
  // Written to the log file but never added to the view, so finding it in the saved file shows
  // that the file, not the view, is copied.
  Log::Instance().Message(L"an entry older than the view", false, nullptr);
  const std::string target = machine_.Path("saved.txt");
  // An existing file at the target. The chooser's overwrite prompt covers it, so no further
  // question is expected.
  std::ofstream(target) << "an older save";

  ThenSaveTo(target);
  Command(console_ids::PopupSaveLog);

  // Zero means the queued answer was taken by the save dialog.
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  const std::string log = ReadWholeFile(machine_.Path("vllog.txt"));  // where init puts the log
  EXPECT_NE(log.find("an entry older than the view"), std::string::npos) << log;
  EXPECT_EQ(ReadWholeFile(target), log);
  // After the save, the view holds only the one "Log file saved." row.
  EXPECT_EQ(View()->GetText(), "Log file saved.\r\n");
  EXPECT_TRUE(messageBoxes_.boxes.empty());
}

TEST_F(LogCommandsTest, AFailedSaveNamesTheTargetWithTheErrorAndItsSourceLine) {
  // A folder of that name stands in the way of the copy; no file can be made in /proc, whoever
  // the user.
  const std::string inTheWay = machine_.Path("saved.txt");
  // A folder at the target path makes the copy fail. The second target fails because nothing can
  // be created in /proc.
  std::filesystem::create_directory(inTheWay);
  for (const std::string& target : {inTheWay, std::string("/proc/velloran-saved.txt")}) {
    SCOPED_TRACE(target);
    messageBoxes_.boxes.clear();
    ThenSaveTo(target);
    Command(console_ids::PopupSaveLog);
    ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
    const std::string text = wxString(messageBoxes_.boxes[0].text).utf8_string();
    // rfind from position 0 returning 0 means the text starts with this prefix; the error code
    // follows "code:".
    EXPECT_EQ(text.rfind("The log could not be saved to \"" + target + "\". code:", 0), 0u) << text;
    // The message ends with the source file and line where the save error was raised.
    EXPECT_NE(text.find("(mainframecontroller.cpp - 744)"), std::string::npos) << text;
    EXPECT_EQ(messageBoxes_.boxes[0].caption, L"Velloran");
    EXPECT_EQ(messageBoxes_.boxes[0].type, platform::MB_ICONERROR);
  }

  // A cancelled save shows no box, writes no row to the view, and leaves the blocking folder
  // empty.
  dialogs_.ThenReturn(wxID_CANCEL);
  Command(console_ids::PopupSaveLog);
  EXPECT_EQ(messageBoxes_.boxes.size(), 1u);
  EXPECT_EQ(View()->GetLineCount(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(inTheWay));
  EXPECT_EQ(dialogs_.Unanswered(), 0);
}

TEST_F(LogCommandsTest, ANameWithoutExtensionGetsTheFileTypesOneAndAsksBeforeReplacingThatFile) {
  Log::Instance().Message(L"an entry", false, nullptr);
  // "saved" has no extension. The test expects the log copied to saved.txt and no file named
  // "saved".
  ThenSaveTo(machine_.Path("saved"));
  Command(console_ids::PopupSaveLog);
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("saved")));
  EXPECT_EQ(ReadWholeFile(machine_.Path("saved.txt")), ReadWholeFile(machine_.Path("vllog.txt")));

  // The chooser asked about "saved" only; "saved.txt" exists now, so the command asks.
  std::ofstream(machine_.Path("saved.txt")) << "kept";
  // Answers are queued in the order the dialogs open: the save chooser first, then No to the
  // replace question.
  ThenSaveTo(machine_.Path("saved"));
  dialogs_.ThenReturn(wxID_NO);
  Command(console_ids::PopupSaveLog);
  ASSERT_EQ(dialogs_.Boxes().size(), 1u);
  EXPECT_EQ(dialogs_.Boxes()[0].text, L"A file named \"" +
                                          wxString::FromUTF8(machine_.Path("saved.txt")).ToStdWstring() +
                                          L"\" already exists. Do you want to replace it?");
  // Declining the replace leaves the existing file untouched.
  EXPECT_EQ(ReadWholeFile(machine_.Path("saved.txt")), "kept");
  EXPECT_EQ(View()->GetText(), "Log file saved.\r\n");
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  EXPECT_TRUE(messageBoxes_.boxes.empty());
}

TEST_F(LogCommandsTest, OpenConfigFolderShowsTheLogsFolderOrNamesItWhenItCannot) {
  const std::string bin = machine_.Path("bin");
  std::filesystem::create_directory(bin);
  // The current PATH is kept so it can be restored after the second command.
  const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // PATH now holds only the empty bin folder, so no folder-showing program can be found.
  setenv("PATH", bin.c_str(), 1);

  // No program on this machine shows folders.
  Command(console_ids::MenuConfigFolder);
  ASSERT_EQ(messageBoxes_.boxes.size(), 1u);
  // The folder expected to be shown is the one holding vllog.txt.
  const std::string root = std::filesystem::path(machine_.Path("vllog.txt")).parent_path().string();
  EXPECT_EQ(wxString(messageBoxes_.boxes[0].text).utf8_string(),
            "The folder \"" + root +
                "\" cannot be shown: " + wxString(GetSystemErrorText(platform::ERROR_NO_ASSOCIATION)).utf8_string());

  const std::string launcher = bin + "/xdg-open";
  std::ofstream(launcher) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << machine_.Path("shown") << "'\n";
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
  Command(console_ids::MenuConfigFolder);
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(ReadWholeFile(machine_.Path("shown")), root);
  // A successful launch adds no message box to the one from the first attempt.
  EXPECT_EQ(messageBoxes_.boxes.size(), 1u);
}

}  // namespace
