#pragma once
// The work of the console's New, Edit and Delete printer commands, apart from the windows
// that collect the answers and show the progress. New and Edit run their spooler and
// configuration changes as steps of the caller's transaction, so that the caller can roll
// them back when one fails.
#include <functional>
#include <string>

#include "engine/actions/actions.h"
#include "platform/shell/message_box.h"

class IChangeProgress;
class SmartPrinterHandle;
class StepTransaction;

// A virtual printer as the create-printer wizard shows it.
struct VirtualPrinter {
  std::wstring name;
  std::wstring driver;
  Actions actions;
  // The printer's port text, a pipe-port name; empty for a printer still to be made.
  std::wstring port;
};

std::wstring GetPrinterDriverName(SmartPrinterHandle& printer);
void SetPrinterDriverName(SmartPrinterHandle& printer, const std::wstring& driverName);

// Adds the port record with the actions and the pipe port, then the printer on that port.
void CreateVirtualPrinter(StepTransaction& transaction, const VirtualPrinter& printer, IChangeProgress& progress);

// The printer's driver, port and the actions of its port record, to show before an edit.
// Throws "Port not found" when the port has no record.
VirtualPrinter ReadVirtualPrinter(const std::wstring& name);

// Changes the driver when another was chosen and saves the actions into the port record as it
// is in the configuration now; both stay done whatever follows. A new name (a change of
// letter case counts) then renames the printer, copies the record, moves the printer to the
// new pipe port and deletes the old port, as steps of the transaction.
void EditVirtualPrinter(StepTransaction& transaction, const VirtualPrinter& before, const VirtualPrinter& after,
                        platform::HWND owner, IChangeProgress& progress);

// Deletes the printer (its jobs purged first), then its pipe port with its port record.
// printerDeleted runs once the printer is gone, before the port is removed.
void DeleteVirtualPrinter(const std::wstring& name, platform::HWND owner, IChangeProgress& progress,
                          const std::function<void()>& printerDeleted);
