#include "platform/shell/printer_command.h"

#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace platform {

BOOL SHInvokePrinterCommandW(HWND, unsigned action, const wchar_t* text1, const wchar_t*, BOOL) {
  if (action != PRINTACTION_TESTPAGE) return Fail(ERROR_NOT_SUPPORTED, 0);
  if (text1 == nullptr) return Fail(ERROR_INVALID_PRINTER_NAME, 0);
  return PrintTestPage(text1);
}

}  // namespace platform
