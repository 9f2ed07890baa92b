/*
 * Prints a file byte for byte. The printer is opened for RAW data, and a document is started whose
 * data type is XPS_PASS for version-4 drivers and RAW otherwise. One page is written from the file
 * in 4096-byte chunks, and then the document is ended. A failed write cancels the job before it
 * ends, and the first failure decides the HRESULT.
 */
#include "engine/printing/raw_print.h"

#include <fstream>
#include <string>

#include "base/printer_handle.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr std::size_t kChunkSize = 4096;
constexpr platform::DWORD kVersion4 = 4;

// The Win32 error in HRESULT form: error 5 gives 0x80070005.
platform::HRESULT FromLastError() { return static_cast<platform::HRESULT>(0x80070000u | platform::GetLastError()); }

bool OpenForRawData(const wchar_t* printer, PrinterHandle& handle) {
  const platform::PRINTER_DEFAULTSW defaults{L"RAW", std::nullopt, platform::PRINTER_ACCESS_USE};
  return handle.Open(printer, &defaults) == platform::ERROR_SUCCESS;
}

// Sends the file in chunks; E_FAIL when it cannot be read or a chunk does not go whole.
platform::HRESULT SendFile(const wchar_t* path, platform::HANDLE printer) {
  std::string posixPath;
  if (!platform::MapPath(path, posixPath)) return platform::E_FAIL;
  std::ifstream file(posixPath, std::ios::binary);
  if (!file) return platform::E_FAIL;
  char chunk[kChunkSize];
  // A short last read sets failbit but still keeps its bytes: a 10000-byte file goes as 4096, 4096
  // and 1808. The loop stops once a read brings nothing.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    const auto size = static_cast<platform::DWORD>(file.gcount());
    platform::DWORD written = 0;
    if (!platform::WritePrinter(printer, chunk, size, &written) || written != size) return platform::E_FAIL;
  }
  // End of file sets failbit, not badbit, so only a real read error fails here.
  return file.bad() ? platform::E_FAIL : platform::S_OK;
}

}  // namespace

platform::HRESULT RawPrintFile(const wchar_t* path, const wchar_t* printer, const wchar_t* document) {
  PrinterHandle handle;
  if (!OpenForRawData(printer, handle)) return FromLastError();
  const platform::DOC_INFO_1W info{document != nullptr ? document : path, L"",
                                   IsVersion4Driver(printer) ? L"XPS_PASS" : L"RAW"};
  const platform::DWORD job = platform::StartDocPrinterW(handle.Get(), 1, &info);
  if (job == 0) return FromLastError();
  platform::HRESULT result = platform::S_OK;
  if (!platform::StartPagePrinter(handle.Get())) {
    result = FromLastError();
  } else {
    result = SendFile(path, handle.Get());
    platform::EndPagePrinter(handle.Get());
  }
  // Cancelling before EndDocPrinter keeps the partial data from printing; the document is still
  // ended below.
  if (result != platform::S_OK) platform::SetJobW(handle.Get(), job, 0, nullptr, platform::JOB_CONTROL_CANCEL);
  // The spooler keeps a job only when it has all of its data; a refusal here is a lost print.
  if (!platform::EndDocPrinter(handle.Get()) && result == platform::S_OK) result = FromLastError();
  return result;
}

bool IsVersion4Driver(const wchar_t* printer) {
  PrinterHandle handle;
  if (!OpenForRawData(printer, handle)) return false;
  platform::DRIVER_INFO_2W driver;
  return platform::GetPrinterDriverW(handle.Get(), nullptr, driver) && driver.cVersion == kVersion4;
}
