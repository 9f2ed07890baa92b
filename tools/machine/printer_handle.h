#pragma once
// A printer opened by the tool for printing and reading, closed when it goes out of scope.
#include <string>

#include "platform/spooler/spooler.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

class PrinterHandle {
 public:
  explicit PrinterHandle(const std::string& name) {
    const platform::PRINTER_DEFAULTSW defaults{L"", std::nullopt, platform::PRINTER_ACCESS_USE};
    if (!platform::OpenPrinterW(platform::Utf8ToWide(name), &handle_, &defaults)) {
      SpoolerFailure("cannot open the printer " + name);
    }
  }
  ~PrinterHandle() { platform::ClosePrinter(handle_); }
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;

  platform::HANDLE Get() const { return handle_; }

 private:
  platform::HANDLE handle_ = nullptr;
};

}  // namespace machine_tool
