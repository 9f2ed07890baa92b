#include "platform/shell/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/codepage.h"

namespace platform {

namespace {
std::mutex hookLock;
MessageBoxHook messageBoxHook;
}  // namespace

int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  MessageBoxHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = messageBoxHook;
  }
  if (hook) return hook(owner, text, caption, type);
  std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
  return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(messageBoxHook, hook);
  return hook;
}

}  // namespace platform
