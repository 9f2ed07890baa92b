#pragma once
// The main window's Tools commands that keep and bring back the configuration: Backup writes it
// with each port's printer driver to a file; Restore replaces every virtual printer and pipe
// port of the machine by those of a backup, or leaves the machine as it was; Purge deletes the
// pipe ports that no printer uses.
class MainFrameController;

void BackupCommand(MainFrameController& controller);
void RestoreCommand(MainFrameController& controller);
void PurgeUnusedPortsCommand(MainFrameController& controller);
