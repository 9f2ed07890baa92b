/*
 * Adds and deletes the spooler ports of virtual printers. TryAddPipePort looks up AddPortExW in
 * winspool.drv at run time, hands the port to the "Local Port" monitor and returns the spooler's
 * error code. AddPipePort turns that code into added, reused or thrown. DeletePipePort retries
 * DeletePortW once a second while the spooler answers ERROR_UNKNOWN_PORT.
 */
#include "base/exception.h"
#include "base/libraryloader.h"
#include "base/log.h"
#include "engine/printing/printers.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {
// Messages name upgrade_legacy_ports.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"upgrade_legacy_ports.cpp";

constexpr int kDeleteAttempts = 30;
constexpr platform::DWORD kDeleteWaitMilliseconds = 1000;

}  // namespace

platform::DWORD TryAddPipePort(const std::wstring& pipePortName) {
  LibraryLoader winspool(L"winspool.drv");
  const auto addPortEx = reinterpret_cast<platform::AddPortExWFunction>(winspool.GetProcAddress("AddPortExW"));
  const platform::PORT_INFO_1W port{pipePortName};
  if (addPortEx(nullptr, 1, &port, L"Local Port")) return platform::ERROR_SUCCESS;
  return platform::GetLastError();
}

bool AddPipePort(std::wstring name) {
  const platform::DWORD error = TryAddPipePort(name);
  if (error == platform::ERROR_SUCCESS) return true;
  // The local monitor answers so for a port that exists already.
  if (error == platform::ERROR_INVALID_PARAMETER) {
    Log::Instance().Message(L"Reusing existing port " + name, false, nullptr);
    return false;
  }
  // Any other error throws, carrying the code that TryAddPipePort returned.
  throw Win32Exception(error, 121, kSource);
}

void DeletePipePort(platform::HWND owner, std::wstring name) {
  // Up to 30 tries 1 s apart, so about 30 s pass before the final Exception. Any error other than
  // ERROR_UNKNOWN_PORT throws at once, without waiting.
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (platform::DeletePortW(nullptr, owner, name)) return;
    if (platform::GetLastError() != platform::ERROR_UNKNOWN_PORT) {
      throw Win32Exception(136, kSource);
    }
    platform::Sleep(kDeleteWaitMilliseconds);
  }
  throw Exception(L"Couldn't delete port, unknown port: " + name);
}
