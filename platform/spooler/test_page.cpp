// The test page goes to a printer as an application's job would: one raw document of one
// page, named "Test Page", that reaches the printer's port like any other job.
#include "platform/spooler/test_page.h"

#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace platform {

namespace {

// Closes the printer on every road out; a failure keeps its own last error.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(HANDLE printer) : printer_(printer) {}
  ~OpenedPrinter() {
    const DWORD error = GetLastError();
    ClosePrinter(printer_);
    SetLastError(error);
  }
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;

 private:
  HANDLE printer_;
};

}  // namespace

BOOL PrintTestPage(const std::wstring& printerName) {
  HANDLE printer = nullptr;
  const PRINTER_DEFAULTSW defaults{L"RAW", std::nullopt, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(printerName, &printer, &defaults)) return 0;
  const OpenedPrinter opened(printer);
  const DOC_INFO_1W document{L"Test Page", L"", L"RAW"};
  if (StartDocPrinterW(printer, 1, &document) == 0) return 0;
  const std::string_view page = spooler::TestPageData();
  DWORD written = 0;
  const bool spooled = StartPagePrinter(printer) &&
                       WritePrinter(printer, page.data(), static_cast<DWORD>(page.size()), &written) &&
                       EndPagePrinter(printer);
  if (!spooled) {
    // A document left open would still be printed when the handle closes.
    const DWORD error = GetLastError();
    AbortPrinter(printer);
    return Fail(error, 0);
  }
  return EndDocPrinter(printer);
}

}  // namespace platform
