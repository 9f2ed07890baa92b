/*
 * Carries out the console's printer commands against the spooler and the configuration. Create and
 * the rename part of Edit are handed as steps to the caller's StepTransaction, so a failing step
 * lets the caller undo the earlier ones; Delete and Edit's driver and action changes act directly.
 * Progress is reported to the IChangeProgress between stages.
 */
#include "engine/changes/printer_changes.h"

#include <memory>

#include "engine/changes/change_progress.h"
#include "engine/changes/pipe_port_changes.h"
#include "engine/changes/port_steps.h"
#include "engine/changes/printer_steps.h"
#include "engine/changes/settings_change.h"
#include "engine/changes/step_transaction.h"
#include "engine/config/settings.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/smartprinterhandle.h"

std::wstring GetPrinterDriverName(SmartPrinterHandle& printer) { return printer.GetPrinterInfo2().pDriverName; }

void SetPrinterDriverName(SmartPrinterHandle& printer, const std::wstring& driverName) {
  // The whole level-2 record is read and written back, so only the driver name changes.
  platform::PRINTER_INFO_2W record = printer.GetPrinterInfo2();
  record.pDriverName = driverName;
  printer.SetPrinter(2, &record, 0);
}

void CreateVirtualPrinter(StepTransaction& transaction, const VirtualPrinter& printer, IChangeProgress& progress) {
  progress.Update(10);
  // The pipe port and record come first, since the printer is added on that pipe port.
  transaction.Execute(std::make_shared<CreatePipePortStep>(printer.name, printer.actions));
  progress.Update(33, L"Creating printer");
  transaction.Execute(std::make_shared<CreatePrinterStep>(printer.name, printer.driver));
}

VirtualPrinter ReadVirtualPrinter(const std::wstring& name) {
  VirtualPrinter printer;
  printer.name = name;
  {
    // The block closes the printer handle once driver and port are read.
    SmartPrinterHandle handle(name.c_str(), platform::PRINTER_ACCESS_USE);
    printer.driver = GetPrinterDriverName(handle);
    printer.port = handle.GetPortName();
  }
  Settings settings;
  settings.Load();
  // FindPort throws when the port has no record, so no printer without a record is opened for
  // editing.
  printer.actions.children = settings.ports.FindPort(printer.port)->list.actions.children;
  return printer;
}

void EditVirtualPrinter(StepTransaction& transaction, const VirtualPrinter& before, const VirtualPrinter& after,
                        platform::HWND owner, IChangeProgress& progress) {
  progress.Update(10);
  if (after.driver != before.driver) {
    progress.Update(20, L"Changing printer driver");
    SmartPrinterHandle printer(before.name.c_str(), platform::PRINTER_ALL_ACCESS);
    SetPrinterDriverName(printer, after.driver);
  }

  progress.Update(40, L"Saving printer actions");
  // Outside the transaction: if a rename step later fails, the new actions stay saved.
  ChangeSettings([&](Ports& ports) { ports.FindPort(before.port)->list.actions.children = after.actions.children; });

  // Compared exactly, so a change of letter case alone also renames.
  if (after.name == before.name) return;
  progress.Update(60, L"Renaming printer");
  transaction.Execute(std::make_shared<RenamePrinterStep>(before.name, after.name));
  progress.Update(70, L"Copying port");
  // The record is copied under the new name, with its new pipe port, before the printer moves to
  // it, and the old port is deleted only after the printer has left it.
  transaction.Execute(std::make_shared<CopyPortStep>(before.name, after.name));
  progress.Update(90, L"Setting port");
  transaction.Execute(std::make_shared<SetPortStep>(after.name, PipePortName(before.name), PipePortName(after.name)));
  progress.Update(95, L"Deleting old port");
  transaction.Execute(std::make_shared<DeletePortStep>(PipePortName(before.name), owner));
}

void DeleteVirtualPrinter(const std::wstring& name, platform::HWND owner, IChangeProgress& progress,
                          const std::function<void()>& printerDeleted) {
  progress.Update(10);
  SmartPrinterHandle printer(name.c_str(), platform::PRINTER_ALL_ACCESS);
  const std::wstring port = printer.GetPortName();
  progress.Update(25, L"Deleting printer");
  // The printer is deleted before its port, so the port it used is free by the time it is removed.
  printer.DeletePrinter();
  progress.Update(50, L"Updating window");
  printerDeleted();
  progress.Update(75, L"Removing port");
  // Not a transaction step: if this fails, the printer stays deleted.
  RemovePipePortAndRecord(owner, port);
}
