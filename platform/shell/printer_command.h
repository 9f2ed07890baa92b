#pragma once
// The shell's printer commands. Of them this machine has the test page only: the spooler prints
// its own page on the printer.
#include "platform/shell/message_box.h"
#include "platform/win_types.h"

namespace platform {

constexpr unsigned PRINTACTION_TESTPAGE = 4;

// With PRINTACTION_TESTPAGE, prints the spooler's test page on the printer named by the first
// text; the owner, the second text and modal are not used. Any other action fails with
// ERROR_NOT_SUPPORTED (50).
BOOL SHInvokePrinterCommandW(HWND owner, unsigned action, const wchar_t* text1, const wchar_t* text2, BOOL modal);

}  // namespace platform
