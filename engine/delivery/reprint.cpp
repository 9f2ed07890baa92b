#include "engine/delivery/reprint.h"

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/smarthandle.h"
#include "base/stringtools.h"
#include "engine/printing/printer_ready.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/tag.h"
#include "platform/files/file.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {
constexpr wchar_t kSource[] = L"reprint.cpp";

const Tag kRePrintTag("RePrint");
const Tag kPrinterNameTag("PrinterName");
const Tag kSpoolPausedJobTag("SpoolPausedJob");

constexpr platform::DWORD kCopyPiece = 4096;

// The print file as the data of the document's first page.
void CopyPrintFile(platform::HANDLE printer, const std::wstring& printFilePath) {
  using namespace platform;
  if (!StartPagePrinter(printer)) throw Win32Exception(75, kSource);
  const SmartHandle file(
      CreateFileW(printFilePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.IsInvalid()) throw Win32Exception(84, kSource);
  char piece[kCopyPiece];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), piece, kCopyPiece, &read, nullptr)) throw Win32Exception(95, kSource);
    if (read == 0) break;
    DWORD written = 0;
    if (!WritePrinter(printer, piece, read, &written)) throw Win32Exception(105, kSource);
  }
  EndPagePrinter(printer);
}

// Restates who printed the job; when the spooler refuses, the job keeps the spooler's user and
// the reprint goes on.
void SetJobUserName(const std::wstring& printerName, platform::DWORD jobId, const std::wstring& userName) {
  try {
    const SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
    platform::JOB_INFO_2W record;
    if (!platform::GetJobW(printer.Get(), jobId, record)) return;
    record.pUserName = userName;
    platform::SetJobW(printer.Get(), jobId, 2, &record, 0);
  } catch (...) {
    // The printer could not be opened with the rights to change a job.
  }
}

// The printers the job has passed through, its own printer last.
std::vector<std::wstring> PassedPrinters(const IJob& job) {
  std::vector<std::wstring> passed = job.GetRoute();
  if (!job.GetPrinterName().empty()) passed.push_back(job.GetPrinterName());
  return passed;
}

// A job printed again to a printer it has passed through would come back there and be sent on
// again, for ever. The destination is named as the spooler records it, whatever case or local
// server prefix the action wrote.
void RefuseWayBack(const std::vector<std::wstring>& passed, const std::wstring& destination) {
  const std::wstring lowered = ToLower(destination);
  const bool passedThere = std::any_of(passed.begin(), passed.end(),
                                       [&](const std::wstring& printer) { return ToLower(printer) == lowered; });
  if (!passedThere) return;
  std::wstring way;
  for (const std::wstring& printer : passed) way += (way.empty() ? L"\"" : L" -> \"") + printer + L"\"";
  throw Exception((L"The job is not reprinted to \"" + destination +
                   L"\": it has passed through that printer already, on its way " + way + L".")
                      .c_str(),
                  140, kSource);
}

}  // namespace

RePrint::RePrint() {
  // A machine without a default printer leaves the name empty.
  platform::GetDefaultPrinterW(PrinterName);
}

const Tag& RePrint::GetClassTag() const { return kRePrintTag; }

void RePrint::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kRePrintTag, attributes);
  stream.WriteText(kPrinterNameTag, PrinterName);
  stream.WriteBool(kSpoolPausedJobTag, SpoolPausedJob);
  stream.CloseTag(kRePrintTag);
}

void RePrint::EndElement(SXP::IParser&, SXP::IElement& element) {
  if (element.IsA(kPrinterNameTag)) {
    element.ReadText(PrinterName);
  } else if (element.IsA(kSpoolPausedJobTag)) {
    SpoolPausedJob = element.ReadBool();
  }
}

void RePrint::Run(JobPtr& job, bool) {
  using namespace platform;
  Log::Instance().Message(L"Reprinting to " + PrinterName, false, nullptr);
  const SmartPrinterHandle printer(PrinterName.c_str(), PRINTER_ACCESS_USE);
  DOC_INFO_1W document{job->GetDocument(), L"", IsXpsPipelineDriver(PrinterName.c_str()) ? L"XPS_PASS" : L"RAW"};
  document.route = PassedPrinters(*job);
  RefuseWayBack(document.route, printer.GetPrinterInfo2().pPrinterName);
  const DWORD jobId = StartDocPrinterW(printer.Get(), 1, &document);
  if (jobId == 0) {
    if (GetLastError() == ERROR_INVALID_DATATYPE) {
      throw Exception(L"Invalid data type, try enabling advanced printing features in the destination printer.");
    }
    throw Win32Exception(56, kSource);
  }
  try {
    if (SpoolPausedJob && !SetJobW(printer.Get(), jobId, 0, nullptr, JOB_CONTROL_PAUSE)) {
      throw Win32Exception(64, kSource);
    }
    SetJobUserName(PrinterName, jobId, job->GetUserName());
    CopyPrintFile(printer.Get(), job->GetPrintFilePath());
    // The new job counts the original's pages: the one that carries the data and empty ones.
    for (std::int32_t page = 2; page <= job->GetTotalPages(); ++page) {
      if (!StartPagePrinter(printer.Get())) throw Win32Exception(116, kSource);
      EndPagePrinter(printer.Get());
    }
  } catch (...) {
    AbortPrinter(printer.Get());
    throw;
  }
  if (!EndDocPrinter(printer.Get())) throw Win32Exception(125, kSource);
  job->PutLastPrinter(PrinterName);
}

bool RePrint::IsAvailable() const {
  try {
    const SmartPrinterHandle printer(PrinterName.c_str(), platform::PRINTER_ACCESS_USE);
    return IsPrinterReady(printer.Get());
  } catch (...) {
    return false;
  }
}
