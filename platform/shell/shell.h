#pragma once
// The shell: opening a document, folder or web address with the desktop's program for it, and
// the administrator test.
#include "platform/shell/message_box.h"
#include "platform/win_types.h"

namespace platform {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Windows results of ShellExecuteW: above 32 on success.
constexpr std::uintptr_t SE_ERR_FNF = 2;
constexpr std::uintptr_t SE_ERR_PNF = 3;
constexpr std::uintptr_t SE_ERR_ACCESSDENIED = 5;
constexpr std::uintptr_t SE_ERR_NOASSOC = 31;

// Verb "open" (or null): hands a Windows path (which must exist) or an http, https or mailto
// address to xdg-open, started directly (never through a shell). The result is above 32 on
// success; otherwise 32 or less with the last error: ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when the target does not exist, ERROR_NO_ASSOCIATION (1155) when
// nothing can open it. Parameters and folder are not used: the targets are documents.
HINSTANCE ShellExecuteW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int showCommand);

// True when the program runs with the effective user root.
BOOL IsUserAnAdmin();

}  // namespace platform
