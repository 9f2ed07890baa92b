// The Tools menu's Backup, Restore and Purge Unused Ports on machines that the machine tool
// made: the file dialogs, the driver question and the boxes answered as an administrator would,
// and the spooler and configuration file read back.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/backup/driver_resolution_dialog.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/wizard/drivers_combo_box.h"
#include "console/wizard/new_driver_dialog.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "engine/changes/printer_changes.h"
#include "engine/config/settings.h"
#include "engine/printing/printers.h"
#include "group_dialog_driver.h"
#include "platform/clock.h"
#include "platform/files/path_map.h"
#include "platform/spooler/spooler.h"
#include "pump_until.h"
#include "support/message_box_recorder.h"
#include "support/whole_file.h"
#include "virtual_printer.h"
#include "wizard_driver.h"

namespace {

// Driver names that these tests restore to without a driver question, as the first restore test
// shows.
constexpr const wchar_t* kPostScript = L"Velloran PostScript";
constexpr const wchar_t* kText = L"Velloran Text";
// The box shown after a purge deletes ports.
const std::wstring kDeletedBox = L"The ports have been deleted";

// What a restore replaces, and what it must leave.
struct MachinePicture {
  std::vector<std::wstring> printers;  // name, port and driver of each, sorted
  std::vector<std::wstring> ports;     // sorted
  std::string configuration;

  friend bool operator==(const MachinePicture&, const MachinePicture&) = default;
};

class BackupCommandsTest : public ::testing::Test {
 protected:
  // The sleep hook is replaced by one that returns at once, so waits inside the code under test
  // cost no time; the destructor puts the old hook back.
  BackupCommandsTest() : previousSleep_(platform::SetSleepHook([](platform::DWORD) {})) {}
  ~BackupCommandsTest() override {
    // The controller goes first, and ProcessIdle then lets wx carry out its delayed destruction of
    // top-level windows before the sleep hook is restored.
    controller_.reset();
    wxTheApp->ProcessIdle();
    platform::SetSleepHook(previousSleep_);
  }

  void OpenConsole() {
    // Reset first so the old console is gone before the new one is built.
    controller_.reset();
    controller_ = std::make_unique<MainFrameController>();
  }

  void Command(int id) const {
    // The frame's handler receives the same menu event that a menu click sends.
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  std::vector<std::wstring> ListedPrinters() const {
    const QueuesListCtrl* list = controller_->GetFrame()->GetPrinterList();
    std::vector<std::wstring> names;
    // Names in the list control's row order.
    for (long item = 0; item < list->GetItemCount(); ++item) names.push_back(list->GetPrinterName(item));
    return names;
  }

  // Each label becomes an empty ActionList group, so the printers carry distinguishable actions
  // into the configuration. The call goes to the global function, which this static member hides.
  static void AddVirtualPrinter(const std::wstring& name, const std::wstring& driver,
                                const std::vector<std::wstring>& labels = {}) {
    Actions actions;
    for (const auto& label : labels) {
      auto group = std::make_shared<ActionList>();
      group->SetLabel(label);
      actions.Add(group);
    }
    ::AddVirtualPrinter(name, driver, actions);
  }

  static MachinePicture Picture(const ConsoleMachine& machine) {
    MachinePicture picture;
    std::vector<platform::PRINTER_INFO_2W> printers;
    EXPECT_TRUE(platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers));
    for (const auto& printer : printers) {
      // One line per printer, as "name on port with driver", so a printer moved to another port or
      // driver changes the picture.
      picture.printers.push_back(printer.pPrinterName + L" on " + printer.pPortName + L" with " + printer.pDriverName);
    }
    std::sort(picture.printers.begin(), picture.printers.end());
    std::vector<platform::PORT_INFO_1W> ports;
    EXPECT_TRUE(platform::EnumPortsW(nullptr, ports));
    for (const auto& port : ports) picture.ports.push_back(port.pName);
    std::sort(picture.ports.begin(), picture.ports.end());
    // Read as bytes, so a restore must reproduce the file exactly.
    picture.configuration = ReadWholeFile(machine.Path("config.xml"));
    return picture;
  }

  static std::wstring PrinterDriver(const std::wstring& name) {
    std::vector<platform::PRINTER_INFO_2W> printers;
    EXPECT_TRUE(platform::EnumPrintersW(platform::PRINTER_ENUM_LOCAL, nullptr, printers));
    for (const auto& printer : printers) {
      if (printer.pPrinterName == name) return printer.pDriverName;
    }
    // A value no driver has, so a missing printer fails the comparison visibly.
    return L"(no printer)";
  }

  // The next dialog is the file dialog of Backup (save) or Restore (open), answered with the file.
  void ThenChooseFile(const std::string& path, long style) {
    dialogs_.Then([path, style](wxDialog* dialog) {
      // A wrong dialog fails the test and is cancelled, so the command does not go on with a
      // chosen file.
      auto* files = dynamic_cast<wxFileDialog*>(dialog);
      EXPECT_NE(files, nullptr);
      if (files == nullptr) return static_cast<int>(wxID_CANCEL);
      EXPECT_EQ(files->GetMessage(), "Backup");
      EXPECT_EQ(files->GetWildcard(), "*.vlbackup");
      EXPECT_TRUE(files->HasFlag(style));
      // The chooser takes the name only once it has read the folder, as it does for a user.
      const wxString wanted = wxString::FromUTF8(path);
      files->SetPath(wanted);
      // Waits until GetPath returns the wanted path; on failure the message shows the path the
      // dialog holds instead.
      EXPECT_TRUE(PumpUntil([&] { return files->GetPath() == wanted; })) << files->GetPath();
      return static_cast<int>(wxID_OK);
    });
  }

  // The next dialog is the driver question; it is answered with the driver and the all-cases box.
  void ThenAnswerDriver(const std::wstring& driver, bool forAll, int result = wxID_OK) {
    dialogs_.Then([this, driver, forAll, result](wxDialog* dialog) {
      // A wrong dialog is cancelled, so the restore stops.
      auto* question = dynamic_cast<DriverResolutionDialog*>(dialog);
      EXPECT_NE(question, nullptr);
      if (question == nullptr) return static_cast<int>(wxID_CANCEL);
      // Kept so the tests can compare the full questions and their order.
      questions_.push_back(question->GetMessage());
      EXPECT_TRUE(question->driverCombo->SelectDriver(driver)) << wxString(driver).utf8_string();
      question->allCasesBox->SetValue(forAll);
      // wxID_OK by default; a test passes wxID_CANCEL to cancel at this question.
      return result;
    });
  }

  void Backup(const std::string& path) {
    // The save dialog must also ask before it replaces a file.
    ThenChooseFile(path, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    Command(console_ids::MenuBackup);
  }

  // The restore's file dialog comes first, then the questions that the test answers.
  void ThenRestoreFrom(const std::string& path) { ThenChooseFile(path, wxFD_OPEN); }

  void Restore(const std::string& path) {
    ThenRestoreFrom(path);
    Command(console_ids::MenuRestore);
  }

  // A backup file of ports with these names and drivers, as another machine's backup would be.
  void WriteBackup(const std::string& path, const std::vector<std::pair<std::wstring, std::wstring>>& ports) const {
    // A Settings holding only named pipe virtual printers, so a restore can meet drivers this
    // machine does not have.
    Settings backup;
    for (const auto& [name, driver] : ports) {
      auto port = std::make_shared<NamedPipeVirtualPrinter>();
      port->SetName(name);
      port->driverName = driver;
      backup.ports.portList.push_back(port);
    }
    // The settings writer takes a Windows-form path, so the test path is mapped first.
    backup.Write(platform::ToWindowsPath(path));
  }

  static std::wstring RestoreQuestion(const std::wstring& printer, const std::wstring& driver) {
    // The expected question text for the given printer and driver.
    return L"The printer driver '" + driver + L"' used by the printer '" + printer +
           L"' is not installed. Please select an alternative driver or install the correct driver.";
  }

  ConsoleMachine machine_;
  MessageBoxRecorder boxes_;
  DialogAnswerer dialogs_;
  // Messages of the driver questions, in the order they were asked.
  std::vector<std::wstring> questions_;
  // Null while no console is open.
  std::unique_ptr<MainFrameController> controller_;

 private:
  platform::SleepHook previousSleep_;
};

TEST_F(BackupCommandsTest, ABackupRestoredOnAnotherMachineGivesItTheSamePrintersPortsAndConfiguration) {
  // Two printers with two labels and one label, so ports and configuration both have content to
  // carry.
  AddVirtualPrinter(L"Sales", kPostScript, {L"first", L"second"});
  AddVirtualPrinter(L"Mail Room", kText, {L"third"});
  const MachinePicture original = Picture(machine_);
  const std::string backup = machine_.Path("office.vlbackup");
  OpenConsole();
  Backup(backup);
  EXPECT_TRUE(boxes_.boxes.empty());
  // A backup leaves printers, ports and configuration as they were.
  EXPECT_EQ(Picture(machine_), original);  // a backup changes nothing
  const std::string backupBytes = ReadWholeFile(backup);
  EXPECT_NE(backupBytes.find("<DriverName>Velloran PostScript</DriverName>"), std::string::npos) << backupBytes;
  // Only the owner read and write bits are set on the backup file.
  EXPECT_EQ(std::filesystem::status(backup).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  controller_.reset();

  {
    // The restore and Picture(second) run while this second, fresh ConsoleMachine exists; its
    // configuration file is read through second.Path.
    const ConsoleMachine second;
    OpenConsole();
    Restore(backup);
    EXPECT_EQ(dialogs_.Unanswered(), 0);
    // gtest evaluates the streamed message only on failure, so front() is read only when the list
    // is not empty.
    EXPECT_TRUE(boxes_.boxes.empty()) << wxString(boxes_.boxes.front().text).utf8_string();
    // Both drivers are installed, so no driver question is asked.
    EXPECT_TRUE(questions_.empty());
    const MachinePicture restored = Picture(second);
    EXPECT_EQ(restored.printers, original.printers);
    EXPECT_EQ(restored.ports, original.ports);
    // The restored configuration is the backup file byte for byte.
    EXPECT_EQ(restored.configuration, backupBytes);
    // The console's list shows both restored printers.
    EXPECT_EQ(ListedPrinters(), (std::vector<std::wstring>{L"Mail Room", L"Sales"}));
    controller_.reset();
  }

  // The same save on the first machine gives the same file, byte for byte.
  Settings settings;
  // Loading the first machine's configuration, filling in driver names and saving it gives the
  // backup's exact bytes.
  settings.Load();
  settings.FillDriverNames();
  settings.Save();
  EXPECT_EQ(Picture(machine_).configuration, backupBytes);
}

TEST_F(BackupCommandsTest, APortWithoutItsPrinterStopsTheBackupAndACancelledOneWritesNothing) {
  AddVirtualPrinter(L"Sales", kPostScript);
  // Deleting the printer through the machine tool leaves its port behind, a port with no printer.
  ASSERT_EQ(machine_.Tool({"delete-printer", "Sales"}).exitCode, 0);
  const std::string backup = machine_.Path("office.vlbackup");
  OpenConsole();
  Backup(backup);
  // The mismatch stops the backup with a single error box.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, L"Unable to backup Velloran due to mismatched printers/ports.");
  EXPECT_EQ(boxes_.boxes[0].caption, L"Velloran");
  EXPECT_EQ(boxes_.boxes[0].type, platform::MB_ICONERROR);

  // Cancelling the save dialog writes no file and shows no further box.
  dialogs_.ThenReturn(wxID_CANCEL);
  Command(console_ids::MenuBackup);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(BackupCommandsTest, ANameWithoutExtensionGetsTheBackupExtensionAndAnUnwritableFileIsNamed) {
  AddVirtualPrinter(L"Sales", kPostScript);
  OpenConsole();
  // A name given with no extension.
  Backup(machine_.Path("mybackup"));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(machine_.Path("mybackup")));
  const std::string backup = ReadWholeFile(machine_.Path("mybackup.vlbackup"));
  EXPECT_NE(backup.find("<DriverName>Velloran PostScript</DriverName>"), std::string::npos) << backup;

  // Saving under the same name again hits that file: the user is asked before it is replaced.
  std::filesystem::resize_file(machine_.Path("mybackup.vlbackup"), 0);
  ThenChooseFile(machine_.Path("mybackup"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The overwrite prompt is answered No.
  dialogs_.ThenReturn(wxID_NO);
  Command(console_ids::MenuBackup);
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  // The prompt is a box recorded by the dialog answerer, apart from the message boxes.
  ASSERT_EQ(dialogs_.Boxes().size(), 1u);
  EXPECT_NE(dialogs_.Boxes()[0].text.find(L"mybackup.vlbackup\" already exists"), std::wstring::npos);
  // The file is still empty, so nothing was written after No.
  EXPECT_EQ(std::filesystem::file_size(machine_.Path("mybackup.vlbackup")), 0u);

  // Files cannot be created under /proc, so the write fails and the box names the path.
  Backup("/proc/bad.vlbackup");
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text.rfind(L"The backup could not be written to \"/proc/bad.vlbackup\".\n", 0), 0u)
      << wxString(boxes_.boxes[0].text).utf8_string();
}

TEST_F(BackupCommandsTest, AMissingDriverIsAskedForOncePerPrinterOrOnceForAll) {
  const std::string backup = machine_.Path("other.vlbackup");
  // B's driver is installed; A, C and D use a driver that is not.
  WriteBackup(backup, {{L"A", L"Gone"}, {L"B", kText}, {L"C", L"Gone"}, {L"D", L"Gone"}});
  OpenConsole();

  // Each printer in turn; the answer for one is not taken for the next.
  ThenRestoreFrom(backup);
  // Answers go to A, C and D in that order, and B raises no question: A gets kPostScript, C gets
  // kText and D gets kPostScript.
  ThenAnswerDriver(kPostScript, false);
  ThenAnswerDriver(kText, false);
  ThenAnswerDriver(kPostScript, false);
  Command(console_ids::MenuRestore);
  EXPECT_EQ(questions_, (std::vector<std::wstring>{RestoreQuestion(L"A", L"Gone"), RestoreQuestion(L"C", L"Gone"),
                                                   RestoreQuestion(L"D", L"Gone")}));
  EXPECT_EQ(PrinterDriver(L"A"), kPostScript);
  EXPECT_EQ(PrinterDriver(L"B"), kText);
  EXPECT_EQ(PrinterDriver(L"C"), kText);
  EXPECT_EQ(PrinterDriver(L"D"), kPostScript);
  EXPECT_TRUE(boxes_.boxes.empty());  // the list was empty: no confirmation

  // The all-cases box answers for every later printer of that driver.
  questions_.clear();
  ThenRestoreFrom(backup);
  // A is answered with kText for all cases, so C and D take kText with no question.
  ThenAnswerDriver(kText, true);
  Command(console_ids::MenuRestore);
  EXPECT_EQ(questions_, std::vector<std::wstring>{RestoreQuestion(L"A", L"Gone")});
  for (const wchar_t* printer : {L"A", L"B", L"C", L"D"}) EXPECT_EQ(PrinterDriver(printer), kText) << printer;
  // This time printers exist, so the restore asked for confirmation.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            L"Restoring a backup will remove your existing printers, are you sure you want to go ahead?");
  // Return cancels: only a deliberate OK removes the printers.
  EXPECT_EQ(boxes_.boxes[0].type, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2);
  Settings restored;
  restored.Load();
  // The configuration file holds the four ports in backup order, so index 2 is C.
  ASSERT_EQ(restored.ports.portList.size(), 4u);
  EXPECT_EQ(restored.ports.portList[2]->driverName, kText);
}

TEST_F(BackupCommandsTest, CancellingAnyQuestionBeforeTheRestoreChangesNothing) {
  AddVirtualPrinter(L"Sales", kPostScript, {L"first"});
  const std::string backup = machine_.Path("other.vlbackup");
  // A's driver is installed; B and C need questions.
  WriteBackup(backup, {{L"A", kText}, {L"B", L"Gone"}, {L"C", L"Gone"}});
  const MachinePicture before = Picture(machine_);
  OpenConsole();

  dialogs_.ThenReturn(wxID_CANCEL);  // the file dialog
  Command(console_ids::MenuRestore);
  // Second attempt: B is answered and C's question is cancelled, giving two questions and no
  // confirmation.
  ThenRestoreFrom(backup);
  ThenAnswerDriver(kText, false);
  ThenAnswerDriver(kText, false, wxID_CANCEL);  // the second missing driver
  Command(console_ids::MenuRestore);
  // Third attempt: B answers for all cases, so there is one question, and then the confirmation
  // box is cancelled.
  ThenRestoreFrom(backup);
  ThenAnswerDriver(kText, true);
  boxes_.answerOkCancel = platform::IDCANCEL;  // the confirmation
  Command(console_ids::MenuRestore);

  EXPECT_EQ(dialogs_.Unanswered(), 0);
  // Two questions come from the second attempt and one from the third.
  EXPECT_EQ(questions_.size(), 3u);
  // Only the third attempt reached the confirmation, which is the one message box.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, L"Velloran");
  // No attempt changed printers, ports or configuration.
  EXPECT_EQ(Picture(machine_), before);
  EXPECT_EQ(ListedPrinters(), std::vector<std::wstring>{L"Sales"});
}

TEST_F(BackupCommandsTest, ADamagedOrUnfitBackupChangesNothingAndSaysWhy) {
  AddVirtualPrinter(L"Sales", kPostScript, {L"first"});
  const MachinePicture before = Picture(machine_);
  const std::string backup = machine_.Path("damaged.vlbackup");
  // A two-printer backup whose bytes are then cut or replaced.
  WriteBackup(backup, {{L"A", kText}, {L"B", kText}});
  const std::string whole = ReadWholeFile(backup);
  struct Case {
    std::string bytes;
    std::wstring message;
  };
  // Half the file, a well-formed file with the wrong root element and an empty file all give the
  // same read error.
  const std::vector<Case> cases = {
      {whole.substr(0, whole.size() / 2), L"Cannot read settings file (settings.cpp-62)"},
      {"<?xml version=\"1.0\"?>\r\n<Other/>\r\n", L"Cannot read settings file (settings.cpp-62)"},
      {"", L"Cannot read settings file (settings.cpp-62)"},
  };
  OpenConsole();
  for (const auto& test : cases) {
    // Truncates and rewrites the backup before each restore.
    std::ofstream(backup, std::ios::binary | std::ios::trunc) << test.bytes;
    boxes_.boxes.clear();
    Restore(backup);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, test.message);
    EXPECT_EQ(boxes_.boxes[0].caption, L"Velloran");
    EXPECT_EQ(boxes_.boxes[0].type, platform::MB_ICONERROR);
  }
  // Now a readable backup, but its printer "Office" clashes by name with this machine's printer of
  // that name, which the message calls not a virtual printer.
  WriteBackup(backup, {{L"A", kText}, {L"Office", kText}});
  boxes_.boxes.clear();
  Restore(backup);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            L"The backup cannot be restored. The printer \"Office\" of this machine is not a virtual printer, so a "
            L"restore keeps it, and its name is taken by the backup's printer \"Office\".");
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  // Neither the damaged backups nor the clashing one changed the machine.
  EXPECT_EQ(Picture(machine_), before);
}

TEST_F(BackupCommandsTest, ARestoreThatCannotDeleteAPipePortIsShownAndUndone) {
  AddVirtualPrinter(L"Sales", kPostScript, {L"first"});
  AddVirtualPrinter(L"Mail Room", kText);
  // An ordinary printer that also prints to a pipe port keeps the port from being deleted.
  ASSERT_EQ(machine_.Tool({"add-port", "\\\\.\\pipe\\com.velloran.port\\Held"}).exitCode, 0);
  // Holder prints to an ordinary port and to the pipe port Held, so the restore cannot delete
  // Held.
  ASSERT_EQ(machine_
                .Tool({"add-printer", "Holder", "--driver", "Velloran Text", "--port",
                       "OFFICE:,\\\\.\\pipe\\com.velloran.port\\Held"})
                .exitCode,
            0);
  const MachinePicture before = Picture(machine_);
  const std::string backup = machine_.Path("other.vlbackup");
  WriteBackup(backup, {{L"A", kText}});
  OpenConsole();
  Restore(backup);

  // Box 0 is the restore confirmation, since printers exist; box 1 is the deletion error.
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[1].caption, L"Error deleting printer");
  EXPECT_EQ(boxes_.boxes[1].text,
            L"code:170 The requested resource is in use. (upgrade_legacy_ports.cpp - 136)\n\nThe restore has been "
            L"undone: the printers, ports and configuration are as they were before it.");
  // The undo puts printers, ports and configuration back exactly.
  EXPECT_EQ(Picture(machine_), before);
  EXPECT_EQ(ListedPrinters(), (std::vector<std::wstring>{L"Mail Room", L"Sales"}));
}

TEST_F(BackupCommandsTest, PurgeDeletesOnlyThePipePortsThatNoPrinterUses) {
  AddVirtualPrinter(L"Sales", kPostScript);
  // Three pipe ports and an ordinary port; Sales also has its own pipe port.
  for (const char* port : {"\\\\.\\pipe\\com.velloran.port\\Left", "\\\\.\\pipe\\com.velloran.port\\Shared",
                           "\\\\.\\pipe\\com.velloran.port\\Gone", "LPT1:"}) {
    ASSERT_EQ(machine_.Tool({"add-port", port}).exitCode, 0) << port;
  }
  // Renamed uses LPT1: and the Shared port written in upper case, and the purge still counts
  // Shared as used, so the match ignores case.
  ASSERT_EQ(machine_
                .Tool({"add-printer", "Renamed", "--driver", "Velloran Text", "--port",
                       "LPT1:,\\\\.\\pipe\\com.velloran.port\\SHARED"})
                .exitCode,
            0);
  OpenConsole();
  const std::wstring left = L"\\\\.\\pipe\\com.velloran.port\\Left";
  const std::wstring gone = L"\\\\.\\pipe\\com.velloran.port\\Gone";
  // The question lists the unused ports in this order, after a blank line, separated by CRLF.
  const std::wstring question =
      L"The following Velloran ports have no assigned printer, would you like to delete them?\n\r\n" + left + L"\r\n" +
      gone;

  // The first purge is answered No, and the port list is then captured with Left still present.
  boxes_.answerYesNo = platform::IDNO;
  Command(console_ids::MenuPurgePorts);
  const MachinePicture kept = Picture(machine_);
  EXPECT_NE(std::find(kept.ports.begin(), kept.ports.end(), left), kept.ports.end());

  boxes_.answerYesNo = platform::IDYES;
  // The second purge deletes Left and Gone and shows the done box; the third finds nothing unused.
  Command(console_ids::MenuPurgePorts);
  Command(console_ids::MenuPurgePorts);

  // The boxes are the question answered No, the question answered Yes, the deleted box and the
  // none-found box.
  ASSERT_EQ(boxes_.boxes.size(), 4u);
  EXPECT_EQ(boxes_.boxes[0],
            (MessageBoxRecorder::Box{controller_->GetHwnd(), question, L"Purge unused ports", platform::MB_YESNO}));
  EXPECT_EQ(boxes_.boxes[1].text, question);
  EXPECT_EQ(boxes_.boxes[2],
            (MessageBoxRecorder::Box{controller_->GetHwnd(), kDeletedBox, L"Velloran", platform::MB_OK}));
  EXPECT_EQ(boxes_.boxes[3].text, L"No unused ports found.");
  std::vector<std::wstring> expected = kept.ports;
  expected.erase(std::find(expected.begin(), expected.end(), left));
  expected.erase(std::find(expected.begin(), expected.end(), gone));
  EXPECT_EQ(Picture(machine_).ports, expected);
  // A purge changes only ports, not the configuration file.
  EXPECT_EQ(Picture(machine_).configuration, kept.configuration);
}

TEST_F(BackupCommandsTest, TheDriverQuestionNamesPrinterAndDriverAndAddNewSelectsTheNewDriver) {
  const std::string backup = machine_.Path("other.vlbackup");
  // A driver this machine lacks, so the question is asked.
  WriteBackup(backup, {{L"Sales & Co", L"HP X"}});
  OpenConsole();
  ThenRestoreFrom(backup);
  ThenDrive<DriverResolutionDialog>(dialogs_, [&](DriverResolutionDialog& question) {
    EXPECT_EQ(question.GetTitle(), L"Restore from backup");
    EXPECT_EQ(question.GetMessage(), RestoreQuestion(L"Sales & Co", L"HP X"));
    EXPECT_EQ(question.allCasesBox->GetLabelText(), L"Use this printer driver instead of 'HP X' for all cases.");
    EXPECT_FALSE(question.allCasesBox->GetValue());
    // Queued before pressing Add New, because the new-driver dialog opens inside that press.
    ThenDrive<NewDriverDialog>(dialogs_, [](NewDriverDialog& added) {
      static_cast<wxTextCtrl*>(added.FindWindow(NewDriverDialog::ID_NAME))->SetValue(L"Acme Laser");
      wizard_driver::Press(&added, wxID_OK);
    });
    wizard_driver::Press(&question, DriverResolutionDialog::ID_ADD_NEW);
    // The driver just added is selected in the combo.
    EXPECT_EQ(question.driverCombo->GetValue(), L"Acme Laser");
    wizard_driver::Press(&question, wxID_OK);
  });
  Command(console_ids::MenuRestore);
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  // The restored printer uses the driver that was added from the question.
  EXPECT_EQ(PrinterDriver(L"Sales & Co"), L"Acme Laser");
}

}  // namespace
