/*
 * Registers editors for the write-file, reprint and run-program action kinds. Each editor builds
 * its dialog, copies the action's settings into the dialog's bound members before ShowModal so the
 * validators display them, and attaches validators that carry text checks. With
 * context.skipLocalChecks set, the checks that consult this machine (whether a file exists, the
 * local spooler, the service's account) are left out.
 */
#include "console/delivery/delivery_editors.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <optional>
#include <utility>
#include <vector>

#include "base/stringtools.h"
#include "console/actions/kind_editor.h"
#include "console/controls/checked_validator.h"
#include "console/controls/service_reach_validators.h"
#include "console/controls/text_validators.h"
#include "console/delivery/reprint_dialog.h"
#include "console/delivery/run_program_dialog.h"
#include "console/delivery/write_file_dialog.h"
#include "console/groups/group_dialog_parts.h"
#include "console/wizard/printer_choice.h"
#include "engine/delivery/reprint.h"
#include "engine/delivery/run_program.h"
#include "engine/delivery/write_file_out.h"
#include "platform/spooler/names.h"

namespace {

constexpr wxWindowID kWriteFileAndRePrintId = 10000;
constexpr wxWindowID kRunProgramId = 10044;

bool EditWriteFile(WriteFileOut& action, wxWindow* parent, const EditContext& context) {
  WriteFileDialog dialog(parent, kWriteFileAndRePrintId, L"Write File Action", wxDefaultPosition, group_dialog::kSize,
                         group_dialog::kStyle);
  // Set before ShowModal: the append box's validator reads this member when the dialog is shown
  // and writes it back on OK.
  dialog.append = action.Append;
  // The path is written back by the validator, so only when OK is pressed and it accepts.
  std::vector<TextCheck> checks{Required(L"Path"), ReadableTemplate(L"Path"), WholePath(L"Path")};
  // FilePathValidator also refuses UNC paths while the service runs as LocalSystem; skipping local
  // checks keeps only the text checks.
  if (context.skipLocalChecks) {
    dialog.pathText->SetValidator(Checked<TextValidator>(&action.Path, std::move(checks)));
  } else {
    dialog.pathText->SetValidator(Checked<FilePathValidator>(&action.Path, std::move(checks)));
  }
  if (dialog.ShowModal() != wxID_OK) return false;
  action.Append = dialog.append;
  return true;
}

// A printer's Reprint to that printer itself would send each job round for ever.
TextCheck NotThePrintersOwn(const std::wstring& ownPrinter) {
  return [ownPrinter](const std::wstring& text) {
    // The printer may be named as this machine's ("\\localhost\Drafts") too.
    const std::optional<std::wstring> local = platform::spooler::LocalPrinterName(text);
    // Compared without case; an empty own name, or a text LocalPrinterName gives no local name
    // for, passes.
    if (ownPrinter.empty() || !local || ToLower(*local) != ToLower(ownPrinter)) return std::wstring();
    return L"The printer \"" + ownPrinter + L"\" cannot reprint to itself: each job would come back to it and " +
           L"be reprinted again, without end. Choose another printer.";
  };
}

bool EditRePrint(RePrint& action, wxWindow* parent, const EditContext& context) {
  RePrintDialog dialog(parent, kWriteFileAndRePrintId, L"Reprint", wxDefaultPosition, group_dialog::kSize,
                       group_dialog::kStyle);
  // Copied in before ShowModal so the combo and the paused box start from the action.
  dialog.printerName = action.PrinterName;
  dialog.spoolPaused = action.SpoolPausedJob;
  if (context.skipLocalChecks) {
    // SetValidator replaces the validator the combo got in CreateControls.
    dialog.printerCombo->SetValidator(
        Checked<TextValidator>(&action.PrinterName, {Required(L"Printer"), NotThePrintersOwn(context.printerName)}));
  } else {
    dialog.printerCombo->SetValidator(Checked<LocalPrinterValidator>(
        &action.PrinterName,
        {Required(L"Printer"), NotThePrintersOwn(context.printerName), ExistingPrinter(L"Printer")}));
  }
  if (dialog.ShowModal() != wxID_OK) return false;
  // The name is also read straight from the combo once OK is accepted.
  action.PrinterName = dialog.printerCombo->GetValue().ToStdWstring();
  action.SpoolPausedJob = dialog.spoolPaused;
  return true;
}

bool EditRunProgram(RunProgram& action, wxWindow* parent, const EditContext& context) {
  RunProgramDialog dialog(parent, kRunProgramId, L"Run Program", wxDefaultPosition, group_dialog::kSize,
                          group_dialog::kStyle);
  // Program and parameters are edited in local copies that reach the action only after OK.
  std::wstring program = action.Program;
  std::wstring parameters = action.Parameters;
  dialog.timeout = action.Timeout;
  std::vector<TextCheck> programChecks{Required(L"Program")};
  if (!context.skipLocalChecks) programChecks.push_back(ExistingFile(L"Program"));
  // This replaces the validator bound to the dialog's programText in CreateControls, so the editor
  // reads program, not that member.
  dialog.programCtrl->SetValidator(Checked<TextValidator>(&program, std::move(programChecks)));
  dialog.FindWindow(RunProgramDialog::ID_PARAMETERS)
      ->SetValidator(Checked<TextValidator>(&parameters, {ReadableTemplate(L"Parameters")}));
  // The dialog gives these boxes no validator; binding them straight to the action means the
  // values are written back only when OK passes validation.
  dialog.stdoutBox->SetValidator(wxGenericValidator(&action.StdOut));
  dialog.stderrBox->SetValidator(wxGenericValidator(&action.StdErr));
  if (dialog.ShowModal() != wxID_OK) return false;
  action.Program = program;
  action.Parameters = parameters;
  action.Timeout = dialog.timeout;
  return true;
}

}  // namespace

void InstallDeliveryActionEditors() {
  // Each call pairs an action type with its editor function.
  InstallKindEditor<WriteFileOut, EditWriteFile>();
  InstallKindEditor<RePrint, EditRePrint>();
  InstallKindEditor<RunProgram, EditRunProgram>();
}
