/*
 * Wraps one PrinterHandle: the constructor opens it or throws. Every read goes through
 * GetPrinterInfo2, a fresh level-2 query that throws once the handle is closed. SetPort and Rename
 * write the whole record back with one field changed. DeletePrinter purges and waits for the
 * queue, parks the printer on FILE:, deletes it, and restores the port when the delete fails.
 */
#include "engine/printing/smartprinterhandle.h"

#include <optional>

#include "base/exception.h"
#include "base/log.h"
#include "platform/clock.h"
#include "platform/last_error.h"

namespace {
// Messages name printers.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"printers.cpp";

constexpr int kPurgeWaits = 30;
constexpr platform::DWORD kPurgeWaitMilliseconds = 1000;

}  // namespace

SmartPrinterHandle::SmartPrinterHandle(const wchar_t* printerName, const platform::DWORD& access) {
  const platform::PRINTER_DEFAULTSW defaults{L"", std::nullopt, access};
  // Open returns the error code, 0 on success. The data type is empty and no device mode is given.
  if (const platform::DWORD error = printer_.Open(printerName, &defaults)) {
    if (error == platform::ERROR_ACCESS_DENIED) {
      throw Exception(L"Access denied in Reprint action, try using in Run As action for remote printers.");
    }
    throw Win32Exception(error, 147, kSource);
  }
}

SmartPrinterHandle::~SmartPrinterHandle() { Close(); }

void SmartPrinterHandle::Close() { printer_.Close(); }

platform::PRINTER_INFO_2W SmartPrinterHandle::GetPrinterInfo2() const {
  // After Close, every read and every change built on it throws this Exception.
  if (!printer_.IsOpen()) throw Exception(L"Invalid printer handle", 272, kSource);
  platform::PRINTER_INFO_2W info;
  if (!platform::GetPrinterW(printer_.Get(), info)) throw Win32Exception(286, kSource);
  return info;
}

std::wstring SmartPrinterHandle::GetPortName() const { return GetPrinterInfo2().pPortName; }

platform::DWORD SmartPrinterHandle::GetJobCount() const { return GetPrinterInfo2().cJobs; }

bool SmartPrinterHandle::SetPrinter(platform::DWORD level, const platform::PRINTER_INFO_2W* info,
                                    platform::DWORD command) {
  // Never answers false: success returns true and failure throws.
  if (!platform::SetPrinterW(printer_.Get(), level, info, command)) throw Win32Exception(208, kSource);
  return true;
}

void SmartPrinterHandle::SetPort(const std::wstring& portName) {
  // The other fields are written back exactly as just read.
  platform::PRINTER_INFO_2W info = GetPrinterInfo2();
  info.pPortName = portName;
  SetPrinter(2, &info, 0);
}

void SmartPrinterHandle::Rename(const wchar_t* newName) {
  platform::PRINTER_INFO_2W info = GetPrinterInfo2();
  info.pPrinterName = newName;
  SetPrinter(2, &info, 0);
}

void SmartPrinterHandle::DeletePrinter() {
  if (GetJobCount() != 0) {
    SetPrinter(0, nullptr, platform::PRINTER_CONTROL_PURGE);
    // Up to 30 polls 1 s apart. The last pass sleeps without rechecking, and the check after the
    // loop covers that: jobs that go during the final sleep still pass.
    for (int wait = 0; wait < kPurgeWaits; ++wait) {
      if (GetJobCount() == 0) break;
      platform::Sleep(kPurgeWaitMilliseconds);
    }
  }
  if (GetJobCount() != 0) throw Exception(L"Cannot delete printer while printing in progress.", 236, kSource);

  // Parking the printer on "FILE:" frees its port first; the delete goes on when that fails.
  std::optional<platform::PRINTER_INFO_2W> parkedFrom;
  try {
    const platform::PRINTER_INFO_2W before = GetPrinterInfo2();
    SetPort(L"FILE:");
    // Set only after SetPort succeeded, so only a printer that really moved is moved back. A
    // failed read or move leaves it empty and is swallowed.
    parkedFrom = before;
  } catch (const Exception&) {
  }
  if (!platform::DeletePrinter(printer_.Get())) {
    // Read at once, before the restoring SetPort can change the last error.
    const platform::DWORD error = platform::GetLastError();
    // A printer left on "FILE:" would drop out of the virtual printers unseen: put it back.
    if (parkedFrom) {
      try {
        // A failed restore is logged, not thrown, so the delete's own error is still what reaches
        // the caller.
        SetPort(parkedFrom->pPortName);
      } catch (const Exception& failure) {
        Log::Instance().Error(L"The printer " + parkedFrom->pPrinterName +
                                  L" was not deleted and is left on the "
                                  L"port FILE: instead of " +
                                  parkedFrom->pPortName + L": " + failure.GetMessage(),
                              false, nullptr);
      }
    }
    throw Win32Exception(error, 252, kSource);
  }
  // Only a deleted printer's handle is closed here; the throwing paths leave it to the destructor.
  Close();
}
