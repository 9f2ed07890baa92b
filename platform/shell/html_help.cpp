/*
 * HtmlHelpW passes each call to the process-wide hook installed by SetHtmlHelpHook. When no hook
 * is set, nothing opens and it returns null.
 */
#include "platform/shell/html_help.h"

#include "platform/shell/process_hook.h"

namespace platform {

namespace {
ProcessHook<HWND(HWND, const std::wstring&, unsigned, std::uintptr_t)> htmlHelpHook;
}  // namespace

HWND HtmlHelpW(HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data) {
  const HtmlHelpHook hook = htmlHelpHook.Get();
  return hook ? hook(owner, file, command, data) : nullptr;
}

HtmlHelpHook SetHtmlHelpHook(HtmlHelpHook hook) { return htmlHelpHook.Swap(std::move(hook)); }

}  // namespace platform
