#include "platform/shell/html_help.h"

#include <mutex>

namespace platform {

namespace {
std::mutex hookLock;
HtmlHelpHook htmlHelpHook;
}  // namespace

HWND HtmlHelpW(HWND owner, const std::wstring& file, unsigned command, std::uintptr_t data) {
  HtmlHelpHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = htmlHelpHook;
  }
  return hook ? hook(owner, file, command, data) : nullptr;
}

HtmlHelpHook SetHtmlHelpHook(HtmlHelpHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(htmlHelpHook, hook);
  return hook;
}

}  // namespace platform
