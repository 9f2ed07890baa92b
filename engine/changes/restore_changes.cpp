/*
 * Builds and checks the spooler changes of a restore. DeleteAllVirtualPrinters and
 * AddBackupPrinters perform each change as a step of the caller's StepTransaction, so a failure
 * leaves every completed step there for Rollback. CheckBackupNames and CheckBackupDrivers only
 * read the spooler and the backup and throw the first problem they find; they change nothing.
 * Adding reports progress from 50 upward through IRestoreProgress, with each port's share of 45
 * points.
 */
#include "engine/changes/restore_changes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "engine/changes/pipe_port_steps.h"
#include "engine/changes/printer_name.h"
#include "engine/changes/printer_steps.h"
#include "engine/changes/step_transaction.h"
#include "engine/config/settings.h"
#include "engine/ports/pipe_port.h"
#include "engine/printing/drivers.h"
#include "engine/printing/printers.h"
#include "platform/spooler/names.h"
#include "platform/spooler/spooler.h"

namespace {

// Where the adding part of the progress starts. kPortsPercent is split evenly among the backup's
// ports.
constexpr int kFirstPortPercent = 50;
constexpr int kPortsPercent = 45;
constexpr ThrowSite kAddPrinterSite{659, L"mainframecontroller.cpp"};

// Every refusal starts with the same sentence, followed by the reason.
Exception Unrestorable(const std::wstring& reason) { return Exception(L"The backup cannot be restored. " + reason); }

std::wstring Quoted(const std::wstring& name) { return L"\"" + name + L"\""; }

}  // namespace

void DeleteAllVirtualPrinters(StepTransaction& transaction, platform::HWND owner) {
  // Printers are deleted before the pipe ports. Rollback undoes newest first, so it adds the ports
  // back before the printers that use them.
  for (const auto& name : GetPrinters(true)) transaction.Execute(std::make_shared<DeletePrinterStep>(name));
  for (const auto& port : GetPipePorts({19, L"printers.cpp"})) {
    transaction.Execute(std::make_shared<DeletePipePortStep>(port, owner));
  }
}

void AddBackupPrinters(StepTransaction& transaction, const Settings& backup, IRestoreProgress& progress) {
  const auto& ports = backup.ports.portList;
  // Integer division; the empty check avoids dividing by zero. Example: 3 ports give a step of 15
  // and updates at 50, 65 and 80. With more than 45 ports the step is 0, and every update shows
  // 50.
  const int step = ports.empty() ? 1 : kPortsPercent / static_cast<int>(ports.size());
  int percent = kFirstPortPercent;
  for (const auto& port : ports) {
    const std::wstring name = port->GetName();
    progress.Update(percent, L"Adding port " + name);
    // The pipe port is added before the printer, because the printer is created on the pipe port
    // named after it. An undo therefore deletes the printer first.
    transaction.Execute(std::make_shared<AddPipePortStep>(PipePortName(name)));
    progress.Update(percent, L"Restoring printer " + name);
    // The percent is raised between the two updates, so both messages for one port show the same
    // value.
    percent += step;
    transaction.Execute(std::make_shared<CreatePrinterStep>(name, port->driverName, kAddPrinterSite));
    // Reported only after the printer step has completed. A step that throws ends the loop, and
    // its printer is never reported.
    progress.PrinterRestored(name);
  }
}

void CheckBackupNames(const Settings& backup) {
  // Fetched once and compared with every backup port.
  const std::vector<platform::PRINTER_INFO_2W> printers = LocalPrinters({40, L"printers.cpp"});
  const auto& ports = backup.ports.portList;
  for (auto port = ports.begin(); port != ports.end(); ++port) {
    const std::wstring name = (*port)->GetName();
    if (const std::wstring problem = CheckPrinterName(name); !problem.empty()) {
      throw Unrestorable(L"Its printer " + Quoted(name) + L" cannot be made: " + problem);
    }
    // Only ports earlier in the list are searched, so a pair is reported once, at its later port,
    // and the earlier name comes first in the message.
    const auto twin = std::find_if(ports.begin(), port, [&](const auto& earlier) {
      return platform::spooler::SameName(earlier->GetName(), name);
    });
    if (twin != port) {
      throw Unrestorable(L"It holds the printers " + Quoted((*twin)->GetName()) + L" and " + Quoted(name) +
                         L", which are one name to the spooler.");
    }
    for (const auto& printer : printers) {
      // A same-named printer on a virtual printer port is allowed, because
      // DeleteAllVirtualPrinters removes it before the backup's printers are added.
      if (platform::spooler::SameName(printer.pPrinterName, name) && !IsVirtualPrinterPort(printer.pPortName)) {
        throw Unrestorable(L"The printer " + Quoted(printer.pPrinterName) +
                           L" of this machine is not a virtual printer, so a restore keeps it, and its name is "
                           L"taken by the backup's printer " +
                           Quoted(name) + L".");
      }
    }
  }
}

void CheckBackupDrivers(const Settings& backup) {
  const DriverList installed;
  for (const auto& port : backup.ports.portList) {
    // Ports are checked in list order, and the first missing driver throws.
    if (!installed.Contains(port->driverName)) {
      throw Unrestorable(L"The driver " + Quoted(port->driverName) + L" of its printer " + Quoted(port->GetName()) +
                         L" is not installed.");
    }
  }
}
