/*
 * Hands the target to the shell's open verb.
 */
#include "base/openurl.h"

#include <cstdint>

#include "base/exception.h"
#include "platform/shell/shell.h"

namespace {
constexpr wchar_t kSource[] = L"openurl.cpp";
}  // namespace

void OpenUrl(const std::wstring& target) {
  const platform::HINSTANCE result =
      platform::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, platform::SW_SHOWNORMAL);
  // ShellExecuteW reports failure as a value of 32 or less, not as a null handle.
  if (reinterpret_cast<std::uintptr_t>(result) <= 32) throw Win32Exception(10, kSource);
}
