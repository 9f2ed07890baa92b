#include "platform/shell/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/codepage.h"

namespace platform {

namespace {
std::mutex hookLock;
MessageBoxHook messageBoxHook;
thread_local MessageBoxCarrier threadCarrier;

int ShowHere(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  MessageBoxHook hook;
  {
    std::lock_guard guard(hookLock);
    hook = messageBoxHook;
  }
  if (hook) return hook(owner, text, caption, type);
  std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
  return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
}

}  // namespace

int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  if (!threadCarrier) return ShowHere(owner, text, caption, type);
  return threadCarrier([owner, text, caption, type] { return ShowHere(owner, text, caption, type); });
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard guard(hookLock);
  std::swap(messageBoxHook, hook);
  return hook;
}

void SetThreadMessageBoxCarrier(MessageBoxCarrier carrier) { threadCarrier = std::move(carrier); }

}  // namespace platform
