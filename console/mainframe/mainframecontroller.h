#pragma once
// The main window's controller: it creates the window, pushes itself onto it as its first
// event handler, owns the two worker threads of the service link and dispatches every command
// of the window. Each command is one small method; commands that change printers, run backups
// or print plug in here.
#include <memory>

#include <wx/event.h>
#include <wx/weakref.h>

#include "console/mainframe/managerframe.h"
#include "console/mainframe/service_state_line.h"
#include "console/printing/printing_commands.h"
#include "console/servicelink/pipecontrolmessenger.h"
#include "console/servicelink/servicestatusmessenger.h"
#include "platform/shell/message_box.h"

class wxListEvent;

class MainFrameController : public wxEvtHandler {
 public:
  MainFrameController();
  ~MainFrameController() override;
  MainFrameController(const MainFrameController&) = delete;
  MainFrameController& operator=(const MainFrameController&) = delete;

  // Shows the main window and starts both worker threads.
  void Start();

  ManagerFrame* GetFrame() const { return frame_.get(); }
  platform::HWND GetHwnd() const { return frame_.get(); }
  wxString GetSelectedPrinter() const;
  // Refills the printer list and selects the printer of that exact name.
  void RefreshPrinters(const wxString& name);
  void UpdateToolbar();

  // Stops and awaits both workers, leaves the window and closes it; the close-box and Exit road.
  // The controller deletes itself afterwards, once the toolkit is idle.
  void Shutdown();

 private:
  // Shutdown roads.
  void OnMenuExitClick(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  // Printer changes.
  void OnMenuNewClick(wxCommandEvent& event);
  void OnMenuEditClick(wxCommandEvent& event);
  void OnMenuDeleteClick(wxCommandEvent& event);
  void OnToolNewClick(wxCommandEvent& event);
  void OnToolEditClick(wxCommandEvent& event);
  void OnToolDeleteClick(wxCommandEvent& event);

  // Tools.
  void OnMenuConfigFolderClick(wxCommandEvent& event);
  void OnMenuRawPrintClick(wxCommandEvent& event);
  void OnToolTestPrintClick(wxCommandEvent& event);
  void OnMenuBackupClick(wxCommandEvent& event);
  void OnMenuRestoreClick(wxCommandEvent& event);
  void OnMenuPurgePortsClick(wxCommandEvent& event);
  void OnMenuBeforeActionsClick(wxCommandEvent& event);
  void OnMenuAfterActionsClick(wxCommandEvent& event);
  void OnMenuPrinterPropertiesClick(wxCommandEvent& event);
  void OnMenuPrintingPreferencesClick(wxCommandEvent& event);

  // Help.
  void OnMenuHelpClick(wxCommandEvent& event);
  void OnMenuWebClick(wxCommandEvent& event);
  void OnMenuAboutClick(wxCommandEvent& event);

  // Printer list.
  void OnListSelectionChanged(wxListEvent& event);
  void OnListKeyDown(wxListEvent& event);
  void OnListItemRightClick(wxListEvent& event);

  // Service link and log view.
  void OnServiceLogLine(wxCommandEvent& event);
  void OnServiceStatus(wxCommandEvent& event);
  void OnMenuStartServiceClick(wxCommandEvent& event);
  void OnMenuStopServiceClick(wxCommandEvent& event);
  void OnLogRightUp(wxMouseEvent& event);
  void OnMenuCopyLogClick(wxCommandEvent& event);
  void OnMenuClearLogClick(wxCommandEvent& event);
  void OnMenuSaveLogClick(wxCommandEvent& event);

  // The main window while it is not on its way out; the workers' late events need it.
  ManagerFrame* LiveFrame() const;
  // Pops the menu up on the main window at the mouse position.
  void PopupAtMouse(std::unique_ptr<wxMenu> menu);

  wxWeakRef<ManagerFrame> frame_;
  std::unique_ptr<ServiceStateLine> stateLine_;
  RawPrintChoices rawPrintChoices_;
  PipeControlMessenger pipeMessenger_;
  ServiceStatusMessenger statusMessenger_;

  wxDECLARE_EVENT_TABLE();
};
