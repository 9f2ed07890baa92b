// Raw Print and Test Print from the main window, on a machine that the machine tool made: the
// dialogs driven as an administrator would, and what reaches the printers read back.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/printing/raw_print_dialog.h"
#include "console/printing/test_print_dialog.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "group_dialog_driver.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/spooler/spooler.h"
#include "support/message_box_recorder.h"
#include "support/print_spooler.h"
#include "support/whole_file.h"
#include "virtual_printer.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// Copies the control's strings in their shown order, so a whole list can be compared at once.
std::vector<std::wstring> Entries(const wxItemContainerImmutable& control) {
  std::vector<std::wstring> entries;
  for (unsigned i = 0; i < control.GetCount(); ++i) entries.push_back(control.GetString(i).ToStdWstring());
  return entries;
}

class PrintingCommandsTest : public ::testing::Test {
 protected:
  // The controller is reset before ProcessIdle, so its windows are destroyed. Waiting for job
  // deliveries before the body ends means none is still under way when the members are destroyed
  // after it.
  ~PrintingCommandsTest() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
    platform::WaitForJobDeliveries();
  }

  // Each test makes its printers and files first and opens the console only afterwards.
  void OpenConsole() { controller_ = std::make_unique<MainFrameController>(); }

  // ProcessEvent handles the command before it returns, and any dialog the command opens runs
  // inside the call. That is why each test sets up its dialog answers before calling this.
  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  // The file's path, as the administrator types it.
  std::string WriteFile(const std::string& name, const std::string& data) const {
    const std::string path = machine_.Path(name);
    // Binary mode keeps every byte as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }

  // What the port received, one entry per job.
  std::vector<std::string> PortOutput(const std::string& folder) const {
    // Deliveries are awaited first, so a job that was sent but not yet written is counted.
    platform::WaitForJobDeliveries();
    std::vector<std::string> jobs;
    const std::string path = machine_.Path("ports/" + folder);
    // With no folder yet, nothing was received, and the result is empty.
    if (!std::filesystem::exists(path)) return jobs;
    // directory_iterator gives no fixed order, so the tests compare only a single job or the
    // count.
    for (const auto& entry : std::filesystem::directory_iterator(path)) jobs.push_back(ReadWholeFile(entry.path()));
    return jobs;
  }

  ConsoleMachine machine_;
  MessageBoxRecorder boxes_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
};

TEST_F(PrintingCommandsTest, RawPrintSendsTheFileUnchangedAndOffersTheSameChoicesAgain) {
  AddVirtualPrinter(L"Virtual");
  std::string binary;
  // The byte values count down and wrap: i = 0 gives 255, i = 255 gives 0 and i = 256 gives 255
  // again. Every byte value appears, so any change on the way shows in the comparison.
  for (int i = 0; i < 10000; ++i) binary.push_back(static_cast<char>(255 - i % 256));
  const std::string file = WriteFile("job.prn", binary);
  OpenConsole();

  ThenDrive<RawPrintDialog>(dialogs_, [&](RawPrintDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Raw Print");
    EXPECT_EQ(dialog.GetParent(), controller_->GetFrame());
    // Drafts and Office exist before the test adds Virtual. On first opening, no printer is filled
    // in.
    EXPECT_EQ(Entries(*dialog.printerCombo), (std::vector<std::wstring>{L"Drafts", L"Office", L"Virtual"}));
    EXPECT_EQ(dialog.printerCombo->GetValue(), L"");
    dialog.printerCombo->SetStringSelection(L"Office");
    dialog.pathText->SetValue(wxString::FromUTF8(file));
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::MenuRawPrint);
  EXPECT_EQ(PortOutput("OFFICE%3A"), std::vector<std::string>{binary});
  const auto jobs = test_spooler::Jobs(L"Office");
  // A raw print leaves no job waiting in Office's queue; only the port's output holds it.
  EXPECT_TRUE(jobs.empty());

  // The second opening offers the printer and path of the last print again. Cancel then sends
  // nothing, so the port still holds one job.
  ThenDrive<RawPrintDialog>(dialogs_, [&](RawPrintDialog& dialog) {
    EXPECT_EQ(dialog.printerCombo->GetValue(), L"Office");
    EXPECT_EQ(dialog.pathText->GetValue().utf8_string(), file);
    Press(&dialog, wxID_CANCEL);
  });
  Command(console_ids::MenuRawPrint);
  EXPECT_EQ(PortOutput("OFFICE%3A").size(), 1u);
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrintingCommandsTest, RawPrintRefusesAMissingFileAndReportsAPrintThatFails) {
  const std::string file = WriteFile("job.prn", "data");
  OpenConsole();
  ThenDrive<RawPrintDialog>(dialogs_, [&](RawPrintDialog& dialog) {
    dialog.printerCombo->SetStringSelection(L"Office");
    dialog.pathText->SetValue(wxString::FromUTF8(machine_.Path("missing.prn")));
    Press(&dialog, wxID_OK);
    // The missing file is reported at once, while the dialog is still open, so the administrator
    // can correct the path.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, L"File does not exist.");
    EXPECT_TRUE(dialog.IsModal());
    // The printer goes while the dialog is open.
    EXPECT_EQ(machine_.Tool({"delete-printer", "Office"}).exitCode, 0);
    dialog.pathText->SetValue(wxString::FromUTF8(file));
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::MenuRawPrint);
  // The second box reports the spooler's failure for the deleted printer.
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  // The message holds the path typed, the printer chosen, and the system's text with its code in
  // hex.
  EXPECT_EQ(boxes_.boxes[1].text, L"The file \"" + platform::Utf8ToWide(file) +
                                      L"\" could not be printed on \"Office\": The printer name is invalid. "
                                      L"(0x80070709)");
  EXPECT_EQ(boxes_.boxes[1].caption, L"Velloran");
  EXPECT_TRUE(PortOutput("OFFICE%3A").empty());
}

// A path typed as this machine writes it names that file, also where drive C is a folder of its
// own (which holds a file of the same name, to be left alone).
TEST_F(PrintingCommandsTest, RawPrintOfATypedPathOfThisMachinePrintsThatFileWhereverDriveCIs) {
  // The same absolute path is copied under the drive-C folder with other contents. If the typed
  // path were read under drive C, the port would show the other text.
  const std::string file = WriteFile("job.prn", "the typed file");
  const std::string driveC = machine_.Path("drive-c");
  std::filesystem::create_directories(driveC + std::filesystem::path(file).parent_path().string());
  std::ofstream(driveC + file, std::ios::binary) << "the file under drive C";
  ASSERT_TRUE(platform::SetDriveFolder(L'C', driveC));
  OpenConsole();
  ThenDrive<RawPrintDialog>(dialogs_, [&](RawPrintDialog& dialog) {
    dialog.printerCombo->SetStringSelection(L"Office");
    dialog.pathText->SetValue(wxString::FromUTF8(file));
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::MenuRawPrint);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(PortOutput("OFFICE%3A"), std::vector<std::string>{"the typed file"});
  EXPECT_EQ(dialogs_.Unanswered(), 0);
}

TEST_F(PrintingCommandsTest, TestPrintOffersTheSelectedPrinterAndPrintsTheTestPageOnTheChosenOne) {
  AddVirtualPrinter(L"A");
  AddVirtualPrinter(L"B");
  OpenConsole();
  QueuesListCtrl* list = controller_->GetFrame()->GetPrinterList();
  ASSERT_EQ(list->GetItemCount(), 2);
  // Row 1 is B, so the Test Print dialog should open with B chosen.
  list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);

  ThenDrive<TestPrintDlg>(dialogs_, [](TestPrintDlg& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Test Print");
    // Unlike Raw Print, this dialog has no parent window.
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_EQ(Entries(*dialog.printerChoice), (std::vector<std::wstring>{L"A", L"B"}));  // virtual printers only
    EXPECT_EQ(dialog.printerChoice->GetStringSelection(), L"B");
    dialog.printerChoice->SetStringSelection(L"A");
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::ToolTestPrint);
  // The second opening, from the pop-up command, is cancelled, so only the first prints.
  ThenDrive<TestPrintDlg>(dialogs_, [](TestPrintDlg& dialog) { Press(&dialog, wxID_CANCEL); });
  Command(console_ids::PopupTestPrint);
  // Deliveries are awaited before the queues are read.
  platform::WaitForJobDeliveries();

  EXPECT_EQ(dialogs_.Unanswered(), 0);
  // No service serves the pipe here, so the page waits in the queue.
  const auto jobs = test_spooler::Jobs(L"A");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pDocument, L"Test Page");
  EXPECT_TRUE(test_spooler::Jobs(L"B").empty());
  EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace
