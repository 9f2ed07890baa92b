#pragma once
// The owner of one spooler printer handle, closed when the owner ends. Opening returns the
// spooler's error code, so that each caller reports a failure with its own message and place.
// Moving hands the handle on; the source is left holding none.
#include <string>

#include "platform/spooler/spooler.h"

class PrinterHandle {
 public:
  PrinterHandle() = default;
  // Takes a handle the spooler has already opened (AddPrinterW); null holds none.
  explicit PrinterHandle(platform::HANDLE printer) : printer_(printer) {}
  ~PrinterHandle();
  PrinterHandle(PrinterHandle&& other) noexcept;
  PrinterHandle& operator=(PrinterHandle&& other) noexcept;
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;

  // OpenPrinterW: 0, or the spooler's error (also left as the last error). The handle held
  // before is closed first; on failure none is held.
  platform::DWORD Open(const std::wstring& printerName, const platform::PRINTER_DEFAULTSW* defaults);

  platform::HANDLE Get() const { return printer_; }
  bool IsOpen() const { return printer_ != nullptr; }
  // ClosePrinter once; its result is not looked at. A second close does nothing.
  void Close();

 private:
  platform::HANDLE printer_ = nullptr;
};
