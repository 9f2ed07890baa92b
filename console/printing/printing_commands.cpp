/*
 * Carries out Raw Print, which sends a chosen file unchanged to a chosen printer, and Test Print,
 * which prints the spooler's test page on each selected virtual printer. Raw Print reports each
 * failure itself in an error box; the per-printer test step throws on failure and the list command
 * logs it.
 */
#include "console/printing/printing_commands.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <cstdio>

#include "base/exception.h"
#include "base/files.h"
#include "base/log.h"
#include "console/controls/combo_validators.h"
#include "console/controls/file_exists_validator.h"
#include "console/mainframe/mainframecontroller.h"
#include "console/mainframe/queueslistctrl.h"
#include "console/printing/raw_print_dialog.h"
#include "console/printing/test_print_dialog.h"
#include "engine/printing/printers.h"
#include "engine/printing/raw_print.h"
#include "platform/shell/printer_command.h"

namespace {

// E_FAIL gets its own explanation; any other result is described by the system text of its low 16
// bits, where a wrapped Win32 error code sits, and the full value follows in hex: 0x80070005 gives
// the text for error 5 followed by "(0x80070005)".
std::wstring RawPrintFailure(const RawPrintChoices& choices, platform::HRESULT result) {
  const auto code = static_cast<std::uint32_t>(result);
  const std::wstring reason = result == platform::E_FAIL
                                  ? L"The file could not be read, or the printer did not take all of it."
                                  : GetSystemErrorText(code & 0xFFFFu);
  // The ten characters of the hex form and the terminator fit in the 16-wide buffer.
  wchar_t hex[16];
  std::swprintf(hex, sizeof hex / sizeof hex[0], L"0x%08X", code);
  return L"The file \"" + choices.file + L"\" could not be printed on \"" + choices.printer + L"\": " + reason + L" (" +
         hex + L")";
}

void ShowError(wxWindow* owner, const std::wstring& message) {
  platform::MessageBoxW(owner, message, L"Velloran", platform::MB_ICONERROR);
}

}  // namespace

void RawPrintCommand(wxWindow* owner, RawPrintChoices& choices) {
  try {
    RawPrintDialog dialog(owner, RawPrintDialog::ID_DIALOG, L"Raw Print", wxDefaultPosition, wxSize(400, 300),
                          RawPrintDialog::kStyle);
    for (const auto& printer : GetPrinters(false)) dialog.printerCombo->Append(printer);
    // Both controls are bound to choices through validators, so after OK the print call below
    // reads the confirmed file and printer from choices.
    dialog.pathText->SetValidator(FileExistsValidator(&choices.file));
    dialog.printerCombo->SetValidator(ComboBoxValidatorBugFix(&choices.printer));
    if (dialog.ShowModal() != wxID_OK) return;
    // The document keeps the name the administrator typed.
    const platform::HRESULT result =
        RawPrintFile(TypedPathAsWindowsPath(choices.file).c_str(), choices.printer.c_str(), choices.file.c_str());
    // Any result other than S_OK is shown; success shows nothing.
    if (result != platform::S_OK) ShowError(owner, RawPrintFailure(choices, result));
  } catch (const Exception& error) {
    ShowError(owner, error.GetMessage());
  }
}

void TestPrintCommand(MainFrameController& controller) {
  ManagerFrame* frame = controller.GetFrame();
  try {
    const QueuesListCtrl* list = frame->GetPrinterList();
    for (long item = 0; item < list->GetItemCount(); ++item) {
      // Each selected row runs its own dialog and test page in list order; an exception from one
      // stops the loop, so later selected rows get none, and is logged with a box owned by the
      // frame.
      if (list->GetItemState(item, wxLIST_STATE_SELECTED) != 0) TestPrint(list->GetPrinterName(item));
    }
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), true, frame);
  } catch (...) {
    Log::Instance().Error(L"Unknown exception in ManagerFrame::OnToolTestPrintClick", true, frame);
  }
}

void TestPrint(const std::wstring& printer) {
  TestPrintDlg dialog(nullptr, TestPrintDlg::ID_DIALOG, L"Test Print", wxDefaultPosition, wxSize(400, 300),
                      TestPrintDlg::kStyle);
  // The choice lists virtual printers only; presetting printerName selects the given printer
  // through the choice's validator when it is among them.
  for (const auto& name : GetPrinters(true)) dialog.printerChoice->Append(name);
  dialog.printerName = printer;
  // Cancelling prints nothing and throws nothing.
  if (dialog.ShowModal() != wxID_OK) return;
  // This machine's shell shows nothing of its own when the page cannot be printed.
  if (!platform::SHInvokePrinterCommandW(nullptr, platform::PRINTACTION_TESTPAGE,
                                         dialog.printerName.ToStdWstring().c_str(), nullptr, 0)) {
    throw Win32Exception(871, L"mainframecontroller.cpp");
  }
}
