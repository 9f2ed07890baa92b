#include "base/opsys.h"

#include "base/exception.h"
#include "platform/kernel/library.h"

namespace {
constexpr wchar_t kSource[] = L"opsys.cpp";
using IsWow64ProcessFunction = platform::BOOL (*)(platform::HANDLE process, platform::BOOL* wow64);
// The pseudo-handle that names the current process.
const platform::HANDLE kCurrentProcess = reinterpret_cast<platform::HANDLE>(static_cast<std::intptr_t>(-1));
}  // namespace

// The system's answer when it has the question at all; a system without it runs no 32-bit
// programs beside 64-bit ones.
bool IsWow64() {
  const platform::HMODULE kernel = platform::GetModuleHandleW(L"kernel32");
  if (kernel == nullptr) return false;
  const auto isWow64Process =
      reinterpret_cast<IsWow64ProcessFunction>(platform::GetProcAddress(kernel, "IsWow64Process"));
  if (isWow64Process == nullptr) return false;
  platform::BOOL wow64 = 0;
  if (!isWow64Process(kCurrentProcess, &wow64)) throw Win32Exception(50, kSource);
  return wow64 != 0;
}
