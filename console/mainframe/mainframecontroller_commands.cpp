// The main window's commands that open help, the web page, folders and the About window, the
// printer's dialogs, and the printer, printing, backup and global action list commands.
#include <memory>

#include <wx/msgdlg.h>

#include "base/exception.h"
#include "base/help.h"
#include "base/log.h"
#include "base/openurl.h"
#include "base/web_site.h"
#include "console/app/shell.h"
#include "console/app/splash.h"
#include "console/backup/backup_commands.h"
#include "console/commands/global_actions_command.h"
#include "console/commands/printer_commands.h"
#include "console/mainframe/mainframecontroller.h"
#include "platform/shell/printer_command.h"

namespace {
// The help topic of the main window.
constexpr int kMainHelpTopic = 10;
}

// Menu items run the same code as their tool buttons.
void MainFrameController::OnMenuNewClick(wxCommandEvent& event) { OnToolNewClick(event); }

void MainFrameController::OnMenuEditClick(wxCommandEvent& event) { OnToolEditClick(event); }

void MainFrameController::OnMenuDeleteClick(wxCommandEvent& event) { OnToolDeleteClick(event); }

// Printer commands get the controller so they can read the selection and refill the list.
void MainFrameController::OnToolNewClick(wxCommandEvent&) { NewPrinterCommand(*this); }

void MainFrameController::OnToolEditClick(wxCommandEvent&) { EditPrinterCommand(*this); }

void MainFrameController::OnToolDeleteClick(wxCommandEvent&) { DeletePrinterCommand(*this); }

// Raw print gets the frame and the one RawPrintChoices the controller holds for its whole life.
void MainFrameController::OnMenuRawPrintClick(wxCommandEvent&) { RawPrintCommand(GetFrame(), rawPrintChoices_); }

void MainFrameController::OnToolTestPrintClick(wxCommandEvent&) { TestPrintCommand(*this); }

void MainFrameController::OnMenuBackupClick(wxCommandEvent&) { BackupCommand(*this); }

void MainFrameController::OnMenuRestoreClick(wxCommandEvent&) { RestoreCommand(*this); }

void MainFrameController::OnMenuPurgePortsClick(wxCommandEvent&) { PurgeUnusedPortsCommand(*this); }

// Before and After open the same global-actions editor with a different list.
void MainFrameController::OnMenuBeforeActionsClick(wxCommandEvent&) {
  EditGlobalActionsCommand(*this, GlobalActions::Before);
}

void MainFrameController::OnMenuAfterActionsClick(wxCommandEvent&) {
  EditGlobalActionsCommand(*this, GlobalActions::After);
}

// Any failure to show help ends in a message box; unknown exceptions get a fixed text.
void MainFrameController::OnMenuHelpClick(wxCommandEvent&) {
  try {
    Help().Show(GetHwnd(), kMainHelpTopic);
  } catch (const Exception& e) {
    wxMessageBox(e.GetMessage(), "Message", wxOK | wxCENTRE);
  } catch (...) {
    wxMessageBox("Unknown error in ManagerFrame::OnMenuHelpClick", "Message", wxOK | wxCENTRE);
  }
}

// Failures to open the web site go to the log's Error along with the window's handle; unknown
// exceptions get a fixed text.
void MainFrameController::OnMenuWebClick(wxCommandEvent&) {
  try {
    OpenUrl(wxString(kWebSiteAddress).ToStdWstring());
  } catch (const Exception& e) {
    Log::Instance().Error(e.GetMessage(), true, GetHwnd());
  } catch (...) {
    Log::Instance().Error(L"Unknown exception in ManagerFrame::OnMenuWebClick", true, GetHwnd());
  }
}

// Opens the folder that holds the log file.
void MainFrameController::OnMenuConfigFolderClick(wxCommandEvent&) { OpenFolderOfFile(Log::GetFileName()); }

void MainFrameController::OnMenuAboutClick(wxCommandEvent&) {
  try {
    // The About window is created on the main window and not kept by the controller; only an
    // Exception is caught, and it is logged.
    new SplashScreen2(GetFrame(), false, std::make_shared<SplashBitmap>());
  } catch (const Exception& e) {
    Log::Instance().Error(e.GetMessage(), true, GetHwnd());
  }
}

// The shell shows the dialog, and its own message when the printer cannot be shown.
void MainFrameController::OnMenuPrinterPropertiesClick(wxCommandEvent&) {
  // The selected printer's name is passed to the shell; it is empty if nothing is selected.
  platform::SHInvokePrinterCommandW(GetHwnd(), platform::PRINTACTION_PROPERTIES,
                                    GetSelectedPrinter().ToStdWstring().c_str(), nullptr, 0);
}

// As Properties, but the shell opens the printer's document defaults.
void MainFrameController::OnMenuPrintingPreferencesClick(wxCommandEvent&) {
  platform::SHInvokePrinterCommandW(GetHwnd(), platform::PRINTACTION_DOCUMENTDEFAULTS,
                                    GetSelectedPrinter().ToStdWstring().c_str(), nullptr, 0);
}
