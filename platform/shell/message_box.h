#pragma once
// The one message-box hook. The console installs a box of its toolkit; the service and tests
// install none (a box then answers IDOK at once and is written to standard error) or a recorder.
// A thread whose boxes belong to another (a script run beside a window) carries them there.
#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform {

using HWND = void*;

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// The second button (Cancel, or No) is the one that Return presses.
constexpr unsigned MB_DEFBUTTON2 = 0x100;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHook =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)>;

int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type);

// Installs the hook for the whole process (null removes it). Returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Carries the showing of a box asked for on one thread to the thread that may show it, and
// returns the button pressed there.
using MessageBoxCarrier = std::function<int(std::function<int()> show)>;
// Boxes asked for on the calling thread go through the carrier from now on (null: they are
// shown on the thread itself).
void SetThreadMessageBoxCarrier(MessageBoxCarrier carrier);

}  // namespace platform
