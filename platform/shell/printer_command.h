#pragma once
// The shell's printer commands: the test page, which the spooler prints on the printer, and the
// printer's two dialogs (its properties and its printing preferences), which the program with a
// user interface shows through the hook it installs.
#include <functional>
#include <string>

#include "platform/shell/message_box.h"
#include "platform/win_types.h"

namespace platform {

constexpr unsigned PRINTACTION_PROPERTIES = 1;
constexpr unsigned PRINTACTION_TESTPAGE = 4;
constexpr unsigned PRINTACTION_DOCUMENTDEFAULTS = 6;

// Shows the dialog of the action (PRINTACTION_PROPERTIES or PRINTACTION_DOCUMENTDEFAULTS) for
// the printer, owned by the owner window; says itself what goes wrong. Returns whether the
// dialog was shown.
using PrinterDialogHook = std::function<BOOL(HWND owner, unsigned action, const std::wstring& printerName)>;

// The printer is named by the first text; the second text and modal are not used.
// PRINTACTION_TESTPAGE prints the spooler's test page on it. PRINTACTION_PROPERTIES and
// PRINTACTION_DOCUMENTDEFAULTS show its dialog through the hook; without a hook (no user
// interface) they fail with ERROR_NOT_SUPPORTED (50), as any other action does. An empty or
// null name fails with ERROR_INVALID_PRINTER_NAME.
BOOL SHInvokePrinterCommandW(HWND owner, unsigned action, const wchar_t* text1, const wchar_t* text2, BOOL modal);

// Installs the hook for the whole process (null removes it). Returns the previous one.
PrinterDialogHook SetPrinterDialogHook(PrinterDialogHook hook);

}  // namespace platform
