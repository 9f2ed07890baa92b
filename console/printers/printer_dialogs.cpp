#include "console/printers/printer_dialogs.h"

#include "base/exception.h"
#include "base/printer_handle.h"
#include "console/printers/printer_properties_dialog.h"
#include "console/printers/printing_preferences_dialog.h"
#include "platform/last_error.h"
#include "platform/shell/printer_command.h"

namespace {

using namespace platform;

void ShowFailure(wxWindow* owner, const std::wstring& what, DWORD error) {
  MessageBoxW(owner, what + L": " + GetSystemErrorText(error), L"Velloran", MB_ICONERROR);
}

// Shows the dialog on the printer's record. Each confirmation is written onto the record as it
// is then, so that what others changed meanwhile in what the dialog does not show stays; a
// confirmation that cannot be written is told and the dialog comes back with the user's values.
template <typename Dialog>
bool EditPrinter(wxWindow* owner, const std::wstring& name) {
  const std::wstring printer = L"The printer \"" + name + L"\"";
  PrinterHandle handle;
  const PRINTER_DEFAULTSW access{L"", std::nullopt, PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER};
  if (const DWORD error = handle.Open(name, &access)) {
    ShowFailure(owner, printer + L" cannot be opened", error);
    return false;
  }
  PRINTER_INFO_2W record;
  if (!GetPrinterW(handle.Get(), record)) {
    ShowFailure(owner, printer + L" cannot be read", GetLastError());
    return false;
  }
  Dialog dialog(owner, record);
  while (dialog.ShowModal() == wxID_OK) {
    if (GetPrinterW(handle.Get(), record)) {
      dialog.ApplyTo(record);
      if (SetPrinterW(handle.Get(), 2, &record, 0)) break;
    }
    ShowFailure(owner, L"The changes to the printer \"" + name + L"\" cannot be saved", GetLastError());
  }
  return true;
}

BOOL ShowPrinterDialog(HWND owner, unsigned action, const std::wstring& printerName) {
  auto* window = static_cast<wxWindow*>(owner);
  const bool shown = action == PRINTACTION_PROPERTIES ? EditPrinter<PrinterPropertiesDialog>(window, printerName)
                                                      : EditPrinter<PrintingPreferencesDialog>(window, printerName);
  return shown ? 1 : 0;
}

}  // namespace

void InstallPrinterDialogs() { SetPrinterDialogHook(&ShowPrinterDialog); }
