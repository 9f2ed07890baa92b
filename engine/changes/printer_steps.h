#pragma once
// The steps that change printers in the spooler.
#include <string>

#include "base/exception.h"
#include "engine/changes/step.h"
#include "platform/spooler/records.h"

// Adds the printer of a virtual printer on the pipe port named after it: queued, raw only,
// print processor "WinPrint", comment "Velloran - Virtual Printer". A pipe port that the
// spooler does not know yet is waited for about ten seconds; a refusal is thrown from the site
// given, by default that of the New command.
// Undo deletes the printer.
class CreatePrinterStep : public Step {
 public:
  CreatePrinterStep(const std::wstring& printerName, const std::wstring& driverName);
  CreatePrinterStep(const std::wstring& printerName, const std::wstring& driverName, ThrowSite site);
  void Do() override;
  void Undo() override;

 private:
  std::wstring printerName;
  std::wstring driverName;
  ThrowSite site;
};

// Deletes a printer, its jobs purged first. Undo adds a printer with the deleted one's record
// (name, ports, driver, comment, settings ...) again; its jobs are gone.
class DeletePrinterStep : public Step {
 public:
  explicit DeletePrinterStep(const std::wstring& printerName);
  void Do() override;
  void Undo() override;

 private:
  std::wstring printerName;
  platform::PRINTER_INFO_2W deleted;
};

class RenamePrinterStep : public Step {
 public:
  RenamePrinterStep(const std::wstring& oldName, const std::wstring& newName);
  void Do() override;
  void Undo() override;

 private:
  std::wstring oldName;
  std::wstring newName;
};

// Moves the printer from one port (pipe-port name) to another; Undo moves it back.
class SetPortStep : public Step {
 public:
  SetPortStep(const std::wstring& printerName, const std::wstring& oldPort, const std::wstring& newPort);
  void Do() override;
  void Undo() override;

 private:
  std::wstring printerName;
  std::wstring oldPort;
  std::wstring newPort;
};
