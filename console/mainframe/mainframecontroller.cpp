/*
 * Creates the main window and pushes the controller onto it, so the controller sees every window
 * event before the frame. The event table routes each menu, tool, list, worker and close event to
 * one handler. frame_ is a weak reference and turns null once the frame is destroyed, so the
 * methods check it before use. Shutdown holds the order: stop the workers, schedule the
 * controller's deletion, pop it off the frame, then close the frame. The log pane's context menu
 * copies, clears or saves the log.
 */
#include "console/mainframe/mainframecontroller.h"

#include <memory>
#include <optional>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "base/exception.h"
#include "base/log.h"
#include "base/mutex.h"
#include "console/app/first_show.h"
#include "console/app/shell.h"
#include "console/controls/save_file_path.h"
#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/ids.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/servicelink/service_events.h"
#include "console/wizard/new_driver_dialog.h"
#include "platform/files/file_system.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/shell/message_box.h"

namespace {

// The source name that goes into the message of a failed save.
constexpr wchar_t kSource[] = L"mainframecontroller.cpp";

// Copies the service's log file to target and returns on success. On failure it throws an
// Exception whose message says whether reading the log or writing the target failed.
void SaveLogTo(const std::wstring& target) {
  // Taken under the log's own lock, so the copy never ends inside a half-written entry.
  LogMutex logLock;
  // Held for the whole copy and released on return or throw.
  MutexLock hold(logLock);
  const std::wstring log = Log::GetFileName();
  // The target is converted to a Windows path before the copy.
  if (platform::CopyFileW(log, platform::ToWindowsPath(wxString(target).utf8_string()), 0)) return;
  // The error is read at once, before GetFileAttributesW can replace it.
  const platform::DWORD error = platform::GetLastError();
  // The copy reads the log and writes the target; the message names the one that failed.
  const bool logUnreadable = platform::GetFileAttributesW(log) == platform::INVALID_FILE_ATTRIBUTES;
  const std::wstring failure = logUnreadable
                                   ? L"The log file \"" + PathAsShown(log).ToStdWstring() + L"\" could not be read. "
                                   : L"The log could not be saved to \"" + target + L"\". ";
  // The system's text for the error code follows the message.
  throw Exception(failure + Win32Exception::BuildMessage(error, 744, kSource));
}

}  // namespace

// MainWindow is the id that the workers' log-line and status events carry. Menu and popup ids that
// mirror a tool share its handler, and activating a list item runs Edit.
wxBEGIN_EVENT_TABLE(MainFrameController, wxEvtHandler)
  EVT_MENU(console_ids::MenuExit, MainFrameController::OnMenuExitClick)
  EVT_MENU(console_ids::MenuNewPrinter, MainFrameController::OnMenuNewClick)
  EVT_MENU(console_ids::MenuEditPrinter, MainFrameController::OnMenuEditClick)
  EVT_MENU(console_ids::MenuDeletePrinter, MainFrameController::OnMenuDeleteClick)
  EVT_MENU(console_ids::MenuConfigFolder, MainFrameController::OnMenuConfigFolderClick)
  EVT_MENU(console_ids::MenuRawPrint, MainFrameController::OnMenuRawPrintClick)
  EVT_MENU(console_ids::MenuHelpContents, MainFrameController::OnMenuHelpClick)
  EVT_MENU(console_ids::MenuWebSite, MainFrameController::OnMenuWebClick)
  EVT_MENU(console_ids::MenuAbout, MainFrameController::OnMenuAboutClick)
  EVT_MENU(console_ids::MenuBackup, MainFrameController::OnMenuBackupClick)
  EVT_MENU(console_ids::MenuRestore, MainFrameController::OnMenuRestoreClick)
  EVT_MENU(console_ids::MenuStartService, MainFrameController::OnMenuStartServiceClick)
  EVT_MENU(console_ids::MenuStopService, MainFrameController::OnMenuStopServiceClick)
  EVT_LIST_ITEM_SELECTED(console_ids::PrinterList, MainFrameController::OnListSelectionChanged)
  EVT_LIST_ITEM_DESELECTED(console_ids::PrinterList, MainFrameController::OnListSelectionChanged)
  EVT_COMMAND(console_ids::PrinterList, wxEVT_LIST_ITEM_ACTIVATED, MainFrameController::OnMenuEditClick)
  EVT_LIST_KEY_DOWN(console_ids::PrinterList, MainFrameController::OnListKeyDown)
  EVT_LIST_ITEM_RIGHT_CLICK(console_ids::PrinterList, MainFrameController::OnListItemRightClick)
  EVT_MENU(console_ids::ToolNew, MainFrameController::OnToolNewClick)
  EVT_MENU(console_ids::ToolEdit, MainFrameController::OnToolEditClick)
  EVT_MENU(console_ids::ToolDelete, MainFrameController::OnToolDeleteClick)
  EVT_MENU(console_ids::ToolTestPrint, MainFrameController::OnToolTestPrintClick)
  EVT_MENU(console_ids::MenuPurgePorts, MainFrameController::OnMenuPurgePortsClick)
  EVT_MENU(console_ids::MenuBeforeActions, MainFrameController::OnMenuBeforeActionsClick)
  EVT_MENU(console_ids::MenuAfterActions, MainFrameController::OnMenuAfterActionsClick)
  EVT_MENU(console_ids::PopupEditPrinter, MainFrameController::OnToolEditClick)
  EVT_MENU(console_ids::PopupDeletePrinter, MainFrameController::OnToolDeleteClick)
  EVT_MENU(console_ids::PopupTestPrint, MainFrameController::OnToolTestPrintClick)
  EVT_MENU(console_ids::PopupPrinterProperties, MainFrameController::OnMenuPrinterPropertiesClick)
  EVT_MENU(console_ids::PopupPrintingPreferences, MainFrameController::OnMenuPrintingPreferencesClick)
  EVT_COMMAND(console_ids::MainWindow, EVT_SERVICE_LOG_LINE, MainFrameController::OnServiceLogLine)
  EVT_COMMAND(console_ids::MainWindow, EVT_SERVICE_STATUS, MainFrameController::OnServiceStatus)
  EVT_MENU(console_ids::PopupCopyLog, MainFrameController::OnMenuCopyLogClick)
  EVT_MENU(console_ids::PopupClearLog, MainFrameController::OnMenuClearLogClick)
  EVT_MENU(console_ids::PopupSaveLog, MainFrameController::OnMenuSaveLogClick)
  EVT_CLOSE(MainFrameController::OnClose)
wxEND_EVENT_TABLE()

MainFrameController::MainFrameController() {
  // The wizard's "Add New" button adds a driver through this dialog.
  InstallNewDriverDialog();
  // The frame has no parent and is owned by the toolkit; frame_ only watches it.
  frame_ = new ManagerFrame(nullptr, console_ids::MainWindow, "Velloran Manager", wxDefaultPosition, wxSize(1024, 768),
                            ManagerFrame::kStyle);
  // After the push, the frame's GetEventHandler returns this controller.
  frame_->PushEventHandler(this);
  stateLine_ = std::make_unique<ServiceStateLine>(frame_.get());
  // Bound with the LogView id, so only right clicks in the log pane open its menu.
  frame_->GetLogView()->Bind(wxEVT_RIGHT_UP, &MainFrameController::OnLogRightUp, this, console_ids::LogView);
  // Nothing is selected yet, so Test Print starts disabled.
  UpdateToolbar();
}

// frame_ is already null after a normal close.
MainFrameController::~MainFrameController() {
  if (ManagerFrame* frame = frame_.get()) {
    // Only when start-up failed before the window could be closed: leave it, then destroy it.
    if (frame->GetEventHandler() == this) frame->PopEventHandler(false);
    frame->Destroy();
  }
}

// A frame that is being deleted counts as gone, so a worker event handled during the close leaves
// the window alone.
ManagerFrame* MainFrameController::LiveFrame() const {
  ManagerFrame* frame = frame_.get();
  return frame && !frame->IsBeingDeleted() ? frame : nullptr;
}

// The window is shown before the workers start, so their first events find it on screen. Each
// worker is given the frame's event handler, which is this controller.
void MainFrameController::Start() {
  PrepareFirstShow(*frame_);
  frame_->Show();
  pipeMessenger_.Start(frame_->GetEventHandler());
  statusMessenger_.Start(frame_->GetEventHandler());
}

// Returns the first selected item, searched from -1; the result is empty if the frame is gone or
// nothing is selected.
wxString MainFrameController::GetSelectedPrinter() const {
  if (!frame_) return wxString();
  const QueuesListCtrl* list = frame_->GetPrinterList();
  const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  return item < 0 ? wxString() : wxString(list->GetPrinterName(item));
}

// If the name is no longer in the refilled list, for instance after a delete, FindPrinter gives a
// negative index and nothing is selected.
void MainFrameController::RefreshPrinters(const wxString& name) {
  QueuesListCtrl* list = frame_->GetPrinterList();
  list->Initialise();
  const long item = list->FindPrinter(name.ToStdWstring());
  if (item >= 0) {
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->EnsureVisible(item);
  }
  // A refill drops the selection without a deselection event.
  UpdateToolbar();
}

// Test Print is enabled only while at least one printer is selected.
void MainFrameController::UpdateToolbar() {
  if (!frame_) return;
  frame_->GetToolBarControl()->EnableTool(console_ids::ToolTestPrint,
                                          frame_->GetPrinterList()->GetSelectedItemCount() > 0);
}

// The workers are stopped first, so no new events arrive after the window starts closing.
void MainFrameController::Shutdown() {
  pipeMessenger_.StopAndWait();
  statusMessenger_.StopAndWait();
  // The workers' last events may still be queued here; their handlers see the window gone
  // once it is destroyed, and this controller goes only after them.
  wxTheApp->ScheduleForDestruction(this);
  ManagerFrame* frame = frame_.get();
  if (!frame) return;
  // Popped with false so the pop does not delete the controller. Popping before Close sends the
  // close event to the frame's own handling instead of back into OnClose, which would call
  // Shutdown again. A second Shutdown finds frame_ null and stops after the workers.
  frame->PopEventHandler(false);
  frame->Close();
}

void MainFrameController::OnMenuExitClick(wxCommandEvent&) { Shutdown(); }

// The close event is neither vetoed nor skipped; Shutdown closes the frame itself.
void MainFrameController::OnClose(wxCloseEvent&) { Shutdown(); }

void MainFrameController::OnListSelectionChanged(wxListEvent&) { UpdateToolbar(); }

// Delete acts as the Delete tool; every other key is passed on.
void MainFrameController::OnListKeyDown(wxListEvent& event) {
  if (event.GetKeyCode() != WXK_DELETE) {
    // The list moves by the arrow keys and the window opens its menus by their letters.
    event.Skip();
    return;
  }
  // OnToolDeleteClick ignores its event, so a bare command event is enough.
  wxCommandEvent command(wxEVT_MENU, console_ids::ToolDelete);
  OnToolDeleteClick(command);
}

void MainFrameController::OnListItemRightClick(wxListEvent&) { PopupAtMouse(ManagerFrame::CreatePrinterMenu()); }

// PopupMenu returns only after the menu is dismissed, so the menu can be freed when menu goes out
// of scope. The mouse position is converted from screen to frame coordinates.
void MainFrameController::PopupAtMouse(std::unique_ptr<wxMenu> menu) {
  frame_->PopupMenu(menu.get(), frame_->ScreenToClient(wxGetMousePosition()));
}

void MainFrameController::OnLogRightUp(wxMouseEvent&) { PopupAtMouse(ManagerFrame::CreateLogMenu()); }

void MainFrameController::OnMenuCopyLogClick(wxCommandEvent&) {
  // If the clipboard cannot be opened, nothing is copied and no message is shown.
  wxClipboardLocker clipboard;
  if (!clipboard) return;
  // The clipboard takes the data object; the text is the pane's rows as plain text, not its
  // markup.
  wxTheClipboard->SetData(new wxTextDataObject(frame_->GetLogView()->GetText()));
}

// Clears only the rows in the pane; the log file is left as it is.
void MainFrameController::OnMenuClearLogClick(wxCommandEvent&) { frame_->GetLogView()->Clear(); }

// Only Exception is caught and shown in an error box; any other exception leaves this handler.
void MainFrameController::OnMenuSaveLogClick(wxCommandEvent&) {
  try {
    wxFileDialog dialog(frame_.get(), "Save log file", "", "", "*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    // When no path comes back, nothing is saved and nothing is reported.
    const std::optional<wxString> target = ChosenSavePath(dialog);
    if (!target) return;
    SaveLogTo(target->ToStdWstring());
    // The confirmation appears as a row of the log pane.
    frame_->GetLogView()->AddLine("Log file saved.");
  } catch (const Exception& e) {
    platform::MessageBoxW(GetHwnd(), e.GetMessage(), L"Velloran", platform::MB_ICONERROR);
  }
}
