/*
 * Of all printer actions, only three are accepted. The test page goes to the spooler's
 * PrintTestPage, and the two dialog actions go to the hook installed with SetPrinterDialogHook.
 * The action is checked before the printer name, so an unknown action reports ERROR_NOT_SUPPORTED
 * even with an empty name.
 */
#include "platform/shell/printer_command.h"

#include "platform/last_error.h"
#include "platform/shell/process_hook.h"
#include "platform/spooler/spooler.h"

namespace platform {

namespace {
ProcessHook<BOOL(HWND, unsigned, const std::wstring&)> printerDialogHook;
}  // namespace

BOOL SHInvokePrinterCommandW(HWND owner, unsigned action, const wchar_t* text1, const wchar_t*, BOOL) {
  if (action != PRINTACTION_TESTPAGE && action != PRINTACTION_PROPERTIES && action != PRINTACTION_DOCUMENTDEFAULTS) {
    return Fail(ERROR_NOT_SUPPORTED, 0);
  }
  if (text1 == nullptr || *text1 == L'\0') return Fail(ERROR_INVALID_PRINTER_NAME, 0);
  if (action == PRINTACTION_TESTPAGE) return PrintTestPage(text1);
  const PrinterDialogHook hook = printerDialogHook.Get();
  if (!hook) return Fail(ERROR_NOT_SUPPORTED, 0);
  return hook(owner, action, text1);
}

PrinterDialogHook SetPrinterDialogHook(PrinterDialogHook hook) { return printerDialogHook.Swap(std::move(hook)); }

}  // namespace platform
