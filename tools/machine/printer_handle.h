#pragma once
// A printer opened by the tool, closed when it goes out of scope.
#include <string>

#include "platform/spooler/spooler.h"
#include "tools/machine/printer_errors.h"

namespace machine_tool {

class PrinterHandle {
 public:
  // access: PRINTER_ACCESS_USE to print and read; more only for administrators.
  explicit PrinterHandle(const std::string& name, platform::DWORD access = platform::PRINTER_ACCESS_USE) {
    const platform::PRINTER_DEFAULTSW defaults{L"", std::nullopt, access};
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
