#include "console/delivery/delivery_editors.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "console/actions/kind_editor.h"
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

namespace {

constexpr wxWindowID kWriteFileAndRePrintId = 10000;
constexpr wxWindowID kRunProgramId = 10044;

bool EditWriteFile(WriteFileOut& action, wxWindow* parent, const EditContext& context) {
  WriteFileDialog dialog(parent, kWriteFileAndRePrintId, L"Write File Action", wxDefaultPosition, group_dialog::kSize,
                         group_dialog::kStyle);
  dialog.append = action.Append;
  // The path is written back by the validator, so only when OK is pressed and it accepts.
  if (context.skipLocalChecks) {
    dialog.pathText->SetValidator(TextValidator(&action.Path));
  } else {
    dialog.pathText->SetValidator(FilePathValidator(&action.Path));
  }
  if (dialog.ShowModal() != wxID_OK) return false;
  action.Append = dialog.append;
  return true;
}

bool EditRePrint(RePrint& action, wxWindow* parent, const EditContext& context) {
  RePrintDialog dialog(parent, kWriteFileAndRePrintId, L"Reprint", wxDefaultPosition, group_dialog::kSize,
                       group_dialog::kStyle);
  dialog.printerName = action.PrinterName;
  dialog.spoolPaused = action.SpoolPausedJob;
  if (!context.skipLocalChecks) dialog.printerCombo->SetValidator(LocalPrinterValidator(&action.PrinterName));
  if (dialog.ShowModal() != wxID_OK) return false;
  action.PrinterName = dialog.printerCombo->GetValue().ToStdWstring();
  action.SpoolPausedJob = dialog.spoolPaused;
  return true;
}

bool EditRunProgram(RunProgram& action, wxWindow* parent, const EditContext&) {
  RunProgramDialog dialog(parent, kRunProgramId, L"Run Program", wxDefaultPosition, group_dialog::kSize,
                          group_dialog::kStyle);
  dialog.programText = action.Program;
  dialog.parametersText = action.Parameters;
  dialog.timeout = action.Timeout;
  dialog.stdoutBox->SetValidator(wxGenericValidator(&action.StdOut));
  dialog.stderrBox->SetValidator(wxGenericValidator(&action.StdErr));
  if (dialog.ShowModal() != wxID_OK) return false;
  action.Program = dialog.programText.ToStdWstring();
  action.Parameters = dialog.parametersText.ToStdWstring();
  action.Timeout = dialog.timeout;
  return true;
}

}  // namespace

void InstallDeliveryActionEditors() {
  InstallKindEditor<WriteFileOut, EditWriteFile>();
  InstallKindEditor<RePrint, EditRePrint>();
  InstallKindEditor<RunProgram, EditRunProgram>();
}
