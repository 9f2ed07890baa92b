#pragma once
// Help: the console installs its help viewer as the hook; without one HtmlHelpW opens nothing
// and returns null.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/shell/message_box.h"

namespace platform {

constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;
constexpr unsigned HH_HELP_CONTEXT = 0x000F;

// file: the help file's Windows path; data: the context id for HH_HELP_CONTEXT. Returns the
// help window, or null when none opened.
using HtmlHelpHook = std::function<HWND(HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data)>;

HWND HtmlHelpW(HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data);

// Installs the hook for the whole process (null removes it). Returns the previous one.
HtmlHelpHook SetHtmlHelpHook(HtmlHelpHook hook);

}  // namespace platform
