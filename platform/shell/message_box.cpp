/*
 * MessageBoxW shows a box through the process-wide hook. Without one, it prints "[caption] text"
 * to standard error and answers at once. A carrier set on the calling thread receives a closure
 * holding copies of the arguments, and the button that closure returns becomes the result.
 */
#include "platform/shell/message_box.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/shell/process_hook.h"

namespace platform {

namespace {
ProcessHook<int(HWND, const std::wstring&, const std::wstring&, unsigned)> messageBoxHook;
thread_local MessageBoxCarrier threadCarrier;

int ShowHere(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  if (const MessageBoxHook hook = messageBoxHook.Get()) return hook(owner, text, caption, type);
  std::fprintf(stderr, "[%s] %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
  // The low four bits select the buttons. For example, MB_YESNO | MB_ICONQUESTION (0x24) masks to
  // 4 and answers IDNO. MB_OK, MB_OKCANCEL and other types answer IDOK.
  return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
}

}  // namespace

int MessageBoxW(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) {
  if (!threadCarrier) return ShowHere(owner, text, caption, type);
  return threadCarrier([owner, text, caption, type] { return ShowHere(owner, text, caption, type); });
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return messageBoxHook.Swap(std::move(hook)); }

void SetThreadMessageBoxCarrier(MessageBoxCarrier carrier) { threadCarrier = std::move(carrier); }

}  // namespace platform
