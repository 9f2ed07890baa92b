// The printer list's popup commands Printer properties and Printing preferences: the platform's
// printer dialogs opened on the selected virtual printer, driven as an administrator would, and
// the spooler's record of the printer read back.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "console/mainframe/ids.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/printers/printer_dialogs.h"
#include "console/printers/printer_properties_dialog.h"
#include "console/printers/printing_preferences_dialog.h"
#include "console_machine.h"
#include "dialog_answerer.h"
#include "group_dialog_driver.h"
#include "platform/last_error.h"
#include "platform/shell/printer_command.h"
#include "platform/spooler/spooler.h"
#include "support/message_box_recorder.h"
#include "virtual_printer.h"
#include "wizard_driver.h"

namespace {

using wizard_driver::Press;

// The pipe port name the virtual printer "Sales" is expected to have. Saving its properties must
// leave it unchanged.
const std::wstring kPort = L"\\\\.\\pipe\\com.velloran.port\\Sales";

// What the dialog shows without letting it be changed, in its order.
std::vector<std::wstring> ShownValues(const wxWindow& dialog) {
  std::vector<std::wstring> values;
  for (const wxWindow* child : dialog.GetChildren()) {
    const auto* text = dynamic_cast<const wxTextCtrl*>(child);
    if (text != nullptr && !text->IsEditable()) values.push_back(text->GetValue().ToStdWstring());
  }
  return values;
}

// Opens the printer by name with no defaults, reads its level-2 record and closes it again. EXPECT
// is used instead of ASSERT because gtest's ASSERT needs a void function. A failure is therefore
// reported, and the record that comes back is default-built.
platform::PRINTER_INFO_2W Record(const std::wstring& name) {
  platform::HANDLE printer = nullptr;
  EXPECT_TRUE(platform::OpenPrinterW(name, &printer, nullptr)) << platform::GetLastError();
  platform::PRINTER_INFO_2W record;
  EXPECT_TRUE(platform::GetPrinterW(printer, record));
  platform::ClosePrinter(printer);
  return record;
}

// Each test gets its own ConsoleMachine, which is built before the constructor body adds "Sales".
// The constructor installs the printer dialogs, then selects the list's one row, since the popup
// commands act on the selected printer.
class PrinterDialogsTest : public ::testing::Test {
 protected:
  PrinterDialogsTest() {
    InstallPrinterDialogs();
    AddVirtualPrinter(L"Sales");
    controller_ = std::make_unique<MainFrameController>();
    QueuesListCtrl* list = controller_->GetFrame()->GetPrinterList();
    EXPECT_EQ(list->GetItemCount(), 1);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // Drops the controller and lets the toolkit finish destroying its windows. Clearing the printer
  // dialog hook afterwards keeps any later code from reaching the dialogs.
  ~PrinterDialogsTest() override {
    controller_.reset();
    wxTheApp->ProcessIdle();
    platform::SetPrinterDialogHook(nullptr);
  }

  void Command(int id) const {
    wxCommandEvent command(wxEVT_MENU, id);
    controller_->GetFrame()->GetEventHandler()->ProcessEvent(command);
  }

  // The error box a failed command is expected to show: parented to the frame, with a fixed
  // caption and the error icon.
  MessageBoxRecorder::Box ErrorBox(const std::wstring& text) const {
    return {controller_->GetFrame(), text, L"Velloran", platform::MB_ICONERROR};
  }

  ConsoleMachine machine_;
  MessageBoxRecorder boxes_;
  DialogAnswerer dialogs_;
  std::unique_ptr<MainFrameController> controller_;
};

TEST_F(PrinterDialogsTest, PropertiesShowThePrinterAndSaveWhatTheAdministratorChanges) {
  // Sets two status flags through the machine's tool. The dialog then has to show them as
  // "Offline, Toner low", and saving must keep both status bits.
  ASSERT_EQ(machine_.Tool({"printer-status", "Sales", "offline", "toner-low"}).exitCode, 0);
  // Queues steps that run when the command below shows a PrinterPropertiesDialog.
  ThenDrive<PrinterPropertiesDialog>(dialogs_, [&](PrinterPropertiesDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Sales Properties");
    EXPECT_EQ(dialog.GetParent(), controller_->GetFrame());
    EXPECT_EQ(ShownValues(dialog), (std::vector<std::wstring>{L"Sales", L"Velloran PostScript", kPort,
                                                              L"Offline, Toner low", L"0", L"RAW", L"WinPrint"}));
    EXPECT_EQ(dialog.commentText->GetValue(), Record(L"Sales").pComment);
    dialog.commentText->SetValue(L"Invoices for the sales team");
    dialog.locationText->SetValue(L"Second floor");
    dialog.shareNameText->SetValue(L"SalesShare");
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::PopupPrinterProperties);

  const platform::PRINTER_INFO_2W record = Record(L"Sales");
  EXPECT_EQ(record.pComment, L"Invoices for the sales team");
  EXPECT_EQ(record.pLocation, L"Second floor");
  EXPECT_EQ(record.pShareName, L"SalesShare");
  EXPECT_EQ(record.pPortName, kPort);
  EXPECT_EQ(record.Status, platform::PRINTER_STATUS_OFFLINE | platform::PRINTER_STATUS_TONER_LOW);

  // Cancelled, the dialog changes nothing.
  ThenDrive<PrinterPropertiesDialog>(dialogs_, [](PrinterPropertiesDialog& dialog) {
    EXPECT_EQ(dialog.locationText->GetValue(), L"Second floor");
    dialog.locationText->SetValue(L"Basement");
    Press(&dialog, wxID_CANCEL);
  });
  Command(console_ids::PopupPrinterProperties);
  EXPECT_EQ(Record(L"Sales").pLocation, L"Second floor");
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrinterDialogsTest, PreferencesBecomeThePrintersDefaultsAndJobsTakeThem) {
  ThenDrive<PrintingPreferencesDialog>(dialogs_, [&](PrintingPreferencesDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), L"Sales Printing Preferences");
    EXPECT_EQ(dialog.GetParent(), controller_->GetFrame());
    // A new printer's defaults.
    EXPECT_EQ(dialog.paperChoice->GetStringSelection(), L"A4 (210 x 297 mm)");
    EXPECT_EQ(dialog.orientationBox->GetStringSelection(), L"Portrait");
    EXPECT_EQ(dialog.duplexChoice->GetStringSelection(), L"One-sided");
    EXPECT_EQ(dialog.copiesSpin->GetValue(), 1);
    EXPECT_EQ(dialog.colorBox->GetStringSelection(), L"Colour");
    dialog.paperChoice->SetStringSelection(L"Letter (8.5 x 11 in)");
    dialog.orientationBox->SetStringSelection(L"Landscape");
    dialog.duplexChoice->SetStringSelection(L"Two-sided, flip on short edge");
    dialog.copiesSpin->SetValue(3);
    dialog.colorBox->SetStringSelection(L"Black and white");
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::PopupPrintingPreferences);

  const platform::PRINTER_INFO_2W record = Record(L"Sales");
  ASSERT_TRUE(record.pDevMode.has_value());
  const platform::DEVMODEW& defaults = *record.pDevMode;
  EXPECT_EQ(defaults.dmPaperSize, platform::DMPAPER_LETTER);
  // DEVMODE paper sizes are given in tenths of a millimetre: Letter is 8.5 x 11 in, which is 215.9
  // x 279.4 mm, hence 2159 and 2794.
  EXPECT_EQ(defaults.dmPaperWidth, 2159);
  EXPECT_EQ(defaults.dmPaperLength, 2794);
  EXPECT_EQ(defaults.dmOrientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(defaults.dmDuplex, platform::DMDUP_HORIZONTAL);
  EXPECT_EQ(defaults.dmCopies, 3);
  EXPECT_EQ(defaults.dmColor, platform::DMCOLOR_MONOCHROME);
  EXPECT_EQ(defaults.dmDefaultSource, platform::DMBIN_AUTO);  // not the dialog's to change

  // The next job printed without settings of its own takes them.
  platform::HANDLE printer = nullptr;
  ASSERT_TRUE(platform::OpenPrinterW(L"Sales", &printer, nullptr));
  // The document name, an empty output file and the RAW datatype. The job carries no DEVMODE of
  // its own, so the spooler gives it the printer's defaults.
  const platform::DOC_INFO_1W document{L"Report", L"", L"RAW"};
  const platform::DWORD job = platform::StartDocPrinterW(printer, 1, &document);
  ASSERT_NE(job, 0u);
  platform::JOB_INFO_2W spooled;
  ASSERT_TRUE(platform::GetJobW(printer, job, spooled));
  ASSERT_TRUE(spooled.pDevMode.has_value());
  EXPECT_EQ(spooled.pDevMode->dmCopies, 3);
  EXPECT_EQ(spooled.pDevMode->dmOrientation, platform::DMORIENT_LANDSCAPE);
  // Aborting keeps the test job out of the queue before the printer is closed.
  platform::AbortPrinter(printer);
  platform::ClosePrinter(printer);

  // The dialog opens on what it saved; cancelled, it changes nothing.
  ThenDrive<PrintingPreferencesDialog>(dialogs_, [](PrintingPreferencesDialog& dialog) {
    EXPECT_EQ(dialog.paperChoice->GetStringSelection(), L"Letter (8.5 x 11 in)");
    EXPECT_EQ(dialog.orientationBox->GetStringSelection(), L"Landscape");
    EXPECT_EQ(dialog.duplexChoice->GetStringSelection(), L"Two-sided, flip on short edge");
    EXPECT_EQ(dialog.copiesSpin->GetValue(), 3);
    EXPECT_EQ(dialog.colorBox->GetStringSelection(), L"Black and white");
    dialog.copiesSpin->SetValue(9);
    Press(&dialog, wxID_CANCEL);
  });
  Command(console_ids::PopupPrintingPreferences);
  EXPECT_EQ(Record(L"Sales").pDevMode->dmCopies, 3);
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrinterDialogsTest, APaperSizeTheDialogDoesNotOfferIsShownAndKept) {
  platform::HANDLE printer = nullptr;
  // Opens the printer with full access, which SetPrinterW needs. There is no datatype and no
  // DEVMODE of its own, so the printer's record stays the one that is changed.
  const platform::PRINTER_DEFAULTSW access{L"", std::nullopt, platform::PRINTER_ALL_ACCESS};
  ASSERT_TRUE(platform::OpenPrinterW(L"Sales", &printer, &access));
  platform::PRINTER_INFO_2W record;
  ASSERT_TRUE(platform::GetPrinterW(printer, record));
  // 256 is a size the paper list does not hold. With a width of 1000 and a length of 1500, the
  // dialog names it "Size 256 (100.0 x 150.0 mm)".
  record.pDevMode->dmPaperSize = 256;
  record.pDevMode->dmPaperWidth = 1000;
  record.pDevMode->dmPaperLength = 1500;
  ASSERT_TRUE(platform::SetPrinterW(printer, 2, &record, 0));
  platform::ClosePrinter(printer);

  ThenDrive<PrintingPreferencesDialog>(dialogs_, [](PrintingPreferencesDialog& dialog) {
    EXPECT_EQ(dialog.paperChoice->GetStringSelection(), L"Size 256 (100.0 x 150.0 mm)");
    // Only the orientation changes, so the custom size and both of its lengths must come back as
    // they were written.
    dialog.orientationBox->SetStringSelection(L"Landscape");
    Press(&dialog, wxID_OK);
  });
  Command(console_ids::PopupPrintingPreferences);
  const platform::DEVMODEW defaults = *Record(L"Sales").pDevMode;
  EXPECT_EQ(defaults.dmPaperSize, 256);
  EXPECT_EQ(defaults.dmPaperWidth, 1000);
  EXPECT_EQ(defaults.dmPaperLength, 1500);
  EXPECT_EQ(defaults.dmOrientation, platform::DMORIENT_LANDSCAPE);
}

TEST_F(PrinterDialogsTest, FailuresAreToldAndWhatWasTypedIsNotLost) {
  // The printer goes while its properties are open: the save is refused, and the dialog comes
  // back with what the administrator typed.
  ThenDrive<PrinterPropertiesDialog>(dialogs_, [&](PrinterPropertiesDialog& dialog) {
    dialog.commentText->SetValue(L"Typed");
    // The printer is deleted while the dialog is open, so pressing OK makes the save fail.
    ASSERT_EQ(machine_.Tool({"delete-printer", "Sales"}).exitCode, 0);
    Press(&dialog, wxID_OK);
  });
  // The second drive answers the same dialog when it opens again after the error box. At that
  // point the box is already recorded and the typed comment is still there.
  ThenDrive<PrinterPropertiesDialog>(dialogs_, [&](PrinterPropertiesDialog& dialog) {
    EXPECT_EQ(boxes_.boxes,
              (std::vector<MessageBoxRecorder::Box>{
                  ErrorBox(L"The changes to the printer \"Sales\" cannot be saved: The printer name is invalid.")}));
    EXPECT_EQ(dialog.commentText->GetValue(), L"Typed");
    Press(&dialog, wxID_CANCEL);
  });
  Command(console_ids::PopupPrinterProperties);
  EXPECT_EQ(dialogs_.Unanswered(), 0);

  // A printer that cannot be opened shows no dialog, only why.
  Command(console_ids::PopupPrintingPreferences);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[1], ErrorBox(L"The printer \"Sales\" cannot be opened: The printer name is invalid."));
  EXPECT_EQ(dialogs_.Unanswered(), 0);
}

TEST_F(PrinterDialogsTest, WithoutASelectedPrinterNothingOpens) {
  // Clears the selection of the only row, so neither command has a printer to open.
  controller_->GetFrame()->GetPrinterList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  Command(console_ids::PopupPrinterProperties);
  Command(console_ids::PopupPrintingPreferences);
  EXPECT_EQ(dialogs_.Unanswered(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace
