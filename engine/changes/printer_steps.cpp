/*
 * Spooler steps for printers: create, delete, rename and move to another port, each with an Undo
 * reversing its Do. Create adds a queued, raw-only printer on the pipe port named after the
 * printer, retrying while the spooler does not know that port yet; Delete keeps the full record it
 * removed so Undo can add the printer back from it.
 */
#include "engine/changes/printer_steps.h"

#include "base/exception.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/clock.h"
#include "platform/last_error.h"

namespace {
// Messages name configtransactions.cpp, the source file this code was first written in.
constexpr wchar_t kSource[] = L"configtransactions.cpp";

// Eleven attempts with a one-second pause between them give a new port up to about ten seconds to
// appear.
constexpr int kAddPrinterAttempts = 11;
constexpr platform::DWORD kUnknownPortPause = 1000;

void MovePrinterToPort(const std::wstring& printerName, const std::wstring& port) {
  SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
  printer.SetPort(port);
}

}  // namespace

CreatePrinterStep::CreatePrinterStep(const std::wstring& printerName, const std::wstring& driverName)
    : CreatePrinterStep(printerName, driverName, {88, kSource}) {}

CreatePrinterStep::CreatePrinterStep(const std::wstring& printerName, const std::wstring& driverName, ThrowSite site)
    : printerName(printerName), driverName(driverName), site(site) {}

void CreatePrinterStep::Do() {
  platform::PRINTER_INFO_2W record;
  record.pPrinterName = printerName;
  record.pPortName = PipePortName(printerName);
  record.pDriverName = driverName;
  record.pComment = L"Velloran - Virtual Printer";
  record.pPrintProcessor = L"WinPrint";
  record.Attributes = platform::PRINTER_ATTRIBUTE_QUEUED | platform::PRINTER_ATTRIBUTE_RAW_ONLY;

  for (int attempt = 1;; ++attempt) {
    if (PrinterHandle(platform::AddPrinterW(nullptr, record)).IsOpen()) return;
    const platform::DWORD error = platform::GetLastError();
    // Only ERROR_UNKNOWN_PORT is retried; any other error, or the last attempt, throws with the
    // step's site.
    if (attempt == kAddPrinterAttempts || error != platform::ERROR_UNKNOWN_PORT) {
      throw Win32Exception(error, site.line, site.sourceFile);
    }
    // A port added a moment ago may not be known to the spooler yet.
    platform::Sleep(kUnknownPortPause);
    // The printer list is read again before the next attempt.
    GetPrinters(true);
  }
}

void CreatePrinterStep::Undo() {
  SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
  printer.DeletePrinter();
}

DeletePrinterStep::DeletePrinterStep(const std::wstring& printerName) : printerName(printerName) {}

void DeletePrinterStep::Do() {
  SmartPrinterHandle printer(printerName.c_str(), platform::PRINTER_ALL_ACCESS);
  // Taken before the deletion, since Undo adds the printer back from this record.
  deleted = printer.GetPrinterInfo2();
  printer.DeletePrinter();
}

void DeletePrinterStep::Undo() {
  if (!PrinterHandle(platform::AddPrinterW(nullptr, deleted)).IsOpen()) throw Win32Exception(300, kSource);
}

RenamePrinterStep::RenamePrinterStep(const std::wstring& oldName, const std::wstring& newName)
    : oldName(oldName), newName(newName) {}

void RenamePrinterStep::Do() { RenamePrinter(oldName, newName); }

// Undo renames back from the new name to the old one.
void RenamePrinterStep::Undo() { RenamePrinter(newName, oldName); }

SetPortStep::SetPortStep(const std::wstring& printerName, const std::wstring& oldPort, const std::wstring& newPort)
    : printerName(printerName), oldPort(oldPort), newPort(newPort) {}

void SetPortStep::Do() { MovePrinterToPort(printerName, newPort); }

// Undo moves the printer back to the port it had before.
void SetPortStep::Undo() { MovePrinterToPort(printerName, oldPort); }
