/*
 * New and Edit run inside a StepTransaction. The Run functions commit only after the work and the
 * window update are done, and any exception before that is shown and the transaction is rolled
 * back. Delete asks for each selected printer in turn and stops at the first No or failure. A
 * failed delete goes to the log instead of being rolled back.
 */
#include "console/commands/printer_commands.h"

#include <wx/msgdlg.h>

#include "base/exception.h"
#include "base/log.h"
#include "console/commands/progress_window.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/wizard/create_printer_wizard_controller.h"
#include "engine/changes/printer_changes.h"
#include "engine/changes/step_transaction.h"

namespace {

void ShowError(const std::wstring& message) { wxMessageBox(message, L"Message", wxOK | wxCENTRE, nullptr); }

// Undoes what the failed command did. An undo that fails ends the rollback; the user learns
// which change is left.
void RollBack(StepTransaction& transaction) {
  try {
    transaction.Rollback();
  } catch (const Exception& error) {
    ShowError(L"The change could not be undone completely: " + error.GetMessage());
  } catch (...) {
    ShowError(L"The change could not be undone completely.");
  }
}

// An after value of -1 starts the search at the first row. The result is -1 when no selected row
// follows.
long SelectedItem(const QueuesListCtrl& list, long after = -1) {
  return list.GetNextItem(after, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void RunNew(MainFrameController& controller, StepTransaction& transaction) {
  ManagerFrame* frame = controller.GetFrame();
  CreatePrinterWizardController wizard(frame);
  if (!wizard.RunWizard()) return;
  const VirtualPrinter printer{wizard.GetPrinterName(), wizard.GetDriverName(), wizard.GetActions(), L""};

  // The progress dialog is opened only after the wizard was confirmed, so a cancelled wizard shows
  // nothing.
  ProgressWindow progress(L"Create Virtual Printer - Progress", L"Creating port", frame);
  CreateVirtualPrinter(transaction, printer, progress);
  progress.Update(66, L"Updating window");
  // The window is refreshed before Commit, so a failure here still rolls back the created printer.
  controller.RefreshPrinters(printer.name);
  transaction.Commit();
  progress.Update(99, L"Complete");
  progress.Finish();
}

void RunEdit(MainFrameController& controller, StepTransaction& transaction) {
  ManagerFrame* frame = controller.GetFrame();
  QueuesListCtrl* list = frame->GetPrinterList();
  const long item = SelectedItem(*list);
  if (item < 0) return;

  CreatePrinterWizardController wizard(frame);
  // The stored printer is read by the name that the list shows, and its values prefill the wizard.
  const VirtualPrinter before = ReadVirtualPrinter(list->GetPrinterName(item));
  wizard.SetActions(before.actions);
  wizard.SetPrinterName(before.name);
  wizard.SetDriverName(before.driver);
  wizard.SetTitle(L"Edit Virtual Printer");
  if (!wizard.RunWizard()) return;
  // after starts as a copy of before, so the fields that the wizard does not return keep their
  // stored values.
  VirtualPrinter after = before;
  after.driver = wizard.GetDriverName();
  after.actions = wizard.GetActions();
  after.name = wizard.GetPrinterName();

  ProgressWindow progress(L"Edit Virtual Printer - Progress", L"Starting", frame);
  EditVirtualPrinter(transaction, before, after, frame, progress);
  // The list row is renamed only when the name changed, because the row keeps its place.
  if (after.name != before.name) {
    list->SetPrinterName(item, after.name);
    list->EnsureVisible(item);
  }
  transaction.Commit();
  progress.Update(99, L"Edit complete");
  progress.Finish();
}

void RunDelete(MainFrameController& controller, QueuesListCtrl& list, long item) {
  ManagerFrame* frame = controller.GetFrame();
  const std::wstring name = list.GetPrinterName(item);
  ProgressWindow progress(L"Delete Virtual Printer - Progress", L"Opening printer", frame);
  // The callback removes the row and updates the toolbar for the now smaller selection.
  DeleteVirtualPrinter(name, frame, progress, [&] {
    list.DeleteItem(item);
    controller.UpdateToolbar();
  });
  progress.Update(99, L"Deletion complete");
  progress.Finish();
}

}  // namespace

void NewPrinterCommand(MainFrameController& controller) {
  StepTransaction transaction;
  try {
    RunNew(controller, transaction);
  } catch (const Exception& error) {
    ShowError(error.GetMessage());
    RollBack(transaction);
  } catch (...) {
    ShowError(L"Unknow exception");
    RollBack(transaction);
  }
  // The frame is enabled again and given the focus after New, whether it succeeded, failed or was
  // cancelled.
  if (ManagerFrame* frame = controller.GetFrame()) {
    frame->Enable();
    frame->SetFocus();
  }
}

void EditPrinterCommand(MainFrameController& controller) {
  StepTransaction transaction;
  try {
    RunEdit(controller, transaction);
  } catch (const Exception& error) {
    ShowError(error.GetMessage());
    RollBack(transaction);
  } catch (...) {
    ShowError(L"Unknown error in ManagerFrame::OnToolEditClick");
    RollBack(transaction);
  }
}

void DeletePrinterCommand(MainFrameController& controller) {
  ManagerFrame* frame = controller.GetFrame();
  QueuesListCtrl* list = frame->GetPrinterList();
  // After a row is deleted, the rows below it move up by one, so the next search starts after item
  // - 1. For example, with rows 2 and 5 selected, row 2 is deleted, old row 5 becomes row 4, and a
  // search after row 1 finds it.
  for (long item = SelectedItem(*list); item >= 0; item = SelectedItem(*list, item - 1)) {
    const wxString question = wxString::Format(
        L"Are you sure you want to remove the printer \"%s\" and all its actions?", list->GetPrinterName(item));
    // Return keeps the printer: only a deliberate Yes deletes.
    if (wxMessageBox(question, L"Delete Printer", wxYES_NO | wxNO_DEFAULT, nullptr) != wxYES) return;
    try {
      RunDelete(controller, *list, item);
    } catch (const Exception& error) {
      // A failure stops the deletion of the remaining selected printers.
      Log::Instance().Error(error.GetMessage(), true, frame);
      return;
    } catch (...) {
      Log::Instance().Error(L"Unknown exception in ManagerFrame::OnToolDeleteClick", true, frame);
      return;
    }
  }
}
