#pragma once
// The changes of a restore: every virtual printer and pipe port of the machine deleted, then
// each port of the backup added back with its printer, all as steps of the caller's
// transaction, so that a restore that fails half-way can be undone. The configuration file is
// left to the caller, who saves the backup's once every printer stands.
#include <string>

#include "engine/changes/change_progress.h"
#include "platform/shell/message_box.h"

class Settings;
class StepTransaction;

// Besides the progress, the printers that a restore has added, one by one.
class IRestoreProgress : public IChangeProgress {
 public:
  virtual void PrinterRestored(const std::wstring& name) = 0;
};

// Deletes every virtual printer (sorted; its jobs purged first), then every pipe port of the
// local monitor. The first failure ends it.
void DeleteAllVirtualPrinters(StepTransaction& transaction, platform::HWND owner);

// For each port of the backup in order: its pipe port, then its printer with the port's driver.
// The progress goes from 50 by 45 divided among the ports.
void AddBackupPrinters(StepTransaction& transaction, const Settings& backup, IRestoreProgress& progress);

// Throws, before anything changes, the first reason why the backup's ports cannot all become
// virtual printers here: a name unfit for a virtual printer, two ports of one name as the
// spooler compares names, or the name of a printer that is not a virtual printer and so stays.
void CheckBackupNames(const Settings& backup);

// Throws when a port of the backup names a driver that is not installed.
void CheckBackupDrivers(const Settings& backup);
