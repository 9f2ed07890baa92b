/*
 * Owns one printer handle. Close releases it once and nulls it, and the destructor, the moves and
 * Open all go through Close, so a handle is never closed twice.
 */
#include "base/printer_handle.h"

#include <utility>

#include "platform/last_error.h"

PrinterHandle::~PrinterHandle() { Close(); }

PrinterHandle::PrinterHandle(PrinterHandle&& other) noexcept : printer_(std::exchange(other.printer_, nullptr)) {}

PrinterHandle& PrinterHandle::operator=(PrinterHandle&& other) noexcept {
  if (this != &other) {
    Close();
    printer_ = std::exchange(other.printer_, nullptr);
  }
  return *this;
}

platform::DWORD PrinterHandle::Open(const std::wstring& printerName, const platform::PRINTER_DEFAULTSW* defaults) {
  Close();
  if (platform::OpenPrinterW(printerName, &printer_, defaults)) return platform::ERROR_SUCCESS;
  // The handle is nulled on failure so that Close never acts on whatever the failed call left
  // there.
  printer_ = nullptr;
  return platform::GetLastError();
}

void PrinterHandle::Close() {
  if (printer_ != nullptr) platform::ClosePrinter(std::exchange(printer_, nullptr));
}
