#include "console/backup/backup_commands.h"

#include <wx/filedlg.h>

#include <string>

#include "base/exception.h"
#include "console/app/current_failure.h"
#include "console/backup/resolve_missing_drivers.h"
#include "console/commands/progress_window.h"
#include "console/controls/save_file_path.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "engine/changes/restore_changes.h"
#include "engine/changes/settings_change.h"
#include "engine/changes/step_transaction.h"
#include "engine/config/settings.h"
#include "engine/printing/printers.h"
#include "platform/files/path_map.h"
#include "platform/shell/message_box.h"

namespace {

constexpr const wchar_t* kCaption = L"Velloran";
constexpr const wchar_t* kBackupFiles = L"*.vlbackup";

void ShowError(wxWindow* owner, const std::wstring& message, const wchar_t* caption = kCaption) {
  platform::MessageBoxW(owner, message, caption, platform::MB_ICONERROR);
}

// The message of the exception being handled, whatever its type.
std::wstring CurrentFailure() { return CurrentFailureMessage(L"Unknown exception in MainFrameController::Restore"); }

// The chosen file, as this machine names it; empty when the dialog did not end with OK. A name
// saved without an extension gets ".vlbackup", so that Restore lists it.
wxString ChooseBackupFile(wxWindow* owner, long style) {
  wxFileDialog dialog(owner, L"Backup", wxEmptyString, wxEmptyString, kBackupFiles, style);
  if (dialog.ShowModal() != wxID_OK) return wxString();
  if (!dialog.HasFlag(wxFD_SAVE)) return dialog.GetPath();
  return ChosenSavePath(dialog).value_or(wxString());
}

std::wstring ProgramPath(const wxString& path) { return platform::ToWindowsPath(path.utf8_string()); }

// Shows how far the restore has come, and puts each printer it adds at the top of the list.
class RestoreProgress : public IRestoreProgress {
 public:
  RestoreProgress(wxWindow* owner, QueuesListCtrl& list)
      : window(L"Restoring printers - Progress", L"Querying printers", owner, false), list(list) {}

  void Update(int percent, const std::wstring& message = std::wstring()) override { window.Update(percent, message); }
  void PrinterRestored(const std::wstring& name) override { list.InsertPrinter(0, name); }
  void Finish() { window.Finish(); }

 private:
  ProgressWindow window;
  QueuesListCtrl& list;
};

std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring joined;
  for (const auto& name : names) joined += (joined.empty() ? L"\"" : L", \"") + name + L"\"";
  return joined.empty() ? L"none" : joined;
}

// Undoes what the restore did and says where the machine stands afterwards. The configuration
// file is replaced only as the restore's last change, so it is still the one from before.
std::wstring UndoRestore(StepTransaction& transaction) {
  try {
    transaction.Rollback();
    return L"The restore has been undone: the printers, ports and configuration are as they were before it.";
  } catch (...) {
    std::wstring state = L"The restore could not be undone completely: " + CurrentFailure() +
                         L"\nThe configuration is the one from before the restore.";
    try {
      state += L" The virtual printers of this machine are now: " + JoinNames(GetPrinters(true)) + L".";
    } catch (const Exception&) {
      // The printer list, refilled next, shows them as far as the spooler can tell.
    }
    return state;
  }
}

// Replaces every virtual printer and pipe port by the backup's, then the configuration by the
// backup's; a failure undoes all of it.
void ReplacePrinters(MainFrameController& controller, Settings& backup) {
  ManagerFrame* frame = controller.GetFrame();
  QueuesListCtrl& list = *frame->GetPrinterList();
  StepTransaction transaction;
  const wchar_t* failureCaption = kCaption;
  try {
    RestoreProgress progress(frame, list);
    progress.Update(10);
    failureCaption = L"Error deleting printer";
    progress.Update(10, L"Deleting printers and ports.");
    DeleteAllVirtualPrinters(transaction, frame);
    list.Initialise();
    failureCaption = kCaption;
    AddBackupPrinters(transaction, backup, progress);
    progress.Update(98, L"Saving configuration");
    backup.Save();
    transaction.Commit();
    progress.Update(99, L"Restore complete");
    progress.Finish();
  } catch (...) {
    const std::wstring failure = CurrentFailure();
    const std::wstring outcome = UndoRestore(transaction);
    list.Initialise();
    controller.UpdateToolbar();
    ShowError(frame, failure + L"\n\n" + outcome, failureCaption);
    return;
  }
  controller.UpdateToolbar();
}

void Restore(MainFrameController& controller) {
  ManagerFrame* frame = controller.GetFrame();
  const wxString path = ChooseBackupFile(frame, wxFD_OPEN | wxFD_NO_FOLLOW);
  if (path.empty()) return;
  // The whole backup is read and checked before anything changes.
  Settings backup;
  backup.Read(ProgramPath(path));
  CheckBackupNames(backup);
  if (!ResolveMissingDrivers(backup, frame)) return;
  CheckBackupDrivers(backup);
  if (frame->GetPrinterList()->GetItemCount() > 0 &&
      platform::MessageBoxW(
          frame, L"Restoring a backup will remove your existing printers, are you sure you want to go ahead?", kCaption,
          platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) != platform::IDOK) {
    return;
  }
  ReplacePrinters(controller, backup);
}

}  // namespace

void BackupCommand(MainFrameController& controller) {
  ManagerFrame* frame = controller.GetFrame();
  try {
    Settings settings;
    settings.Load();
    const wxString path = ChooseBackupFile(frame, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty()) return;
    settings.FillDriverNames();
    try {
      // Not the configuration file: the service is not told.
      settings.Write(ProgramPath(path));
    } catch (const Exception& error) {
      ShowError(frame, L"The backup could not be written to \"" + path.ToStdWstring() + L"\".\n" + error.GetMessage());
    }
  } catch (const Win32Exception& error) {
    // A port without a printer of its name.
    ShowError(frame, error.GetErrorCode() == platform::ERROR_INVALID_PRINTER_NAME
                         ? L"Unable to backup Velloran due to mismatched printers/ports."
                         : error.GetMessage());
  } catch (const Exception& error) {
    ShowError(frame, error.GetMessage());
  }
}

void RestoreCommand(MainFrameController& controller) {
  try {
    Restore(controller);
  } catch (...) {
    ShowError(controller.GetFrame(), CurrentFailure());
  }
}

void PurgeUnusedPortsCommand(MainFrameController& controller) {
  ManagerFrame* frame = controller.GetFrame();
  try {
    // A configuration that cannot be read stops the purge before any port is deleted.
    Settings().Load();
    const std::vector<std::wstring> unused = FindUnusedPipePorts();
    if (unused.empty()) {
      platform::MessageBoxW(frame, L"No unused ports found.", kCaption, platform::MB_OK);
      return;
    }
    std::wstring question = L"The following Velloran ports have no assigned printer, would you like to delete them?\n";
    for (const auto& port : unused) question += L"\r\n" + port;
    if (platform::MessageBoxW(frame, question, L"Purge unused ports", platform::MB_YESNO) != platform::IDYES) return;
    for (const auto& port : unused) DeletePipePort(frame, port);
    // Rewritten as it is now, so the service reloads without the ports.
    ChangeSettings([](Ports&) {});
    platform::MessageBoxW(frame, L"The ports have been deleted", kCaption, platform::MB_OK);
  } catch (const Exception& error) {
    ShowError(frame, error.GetMessage());
  }
}
