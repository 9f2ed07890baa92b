#pragma once
// The main window's New, Edit and Delete printer commands: the wizard collects the answers,
// a progress dialog shows the work, and a failed New or Edit is rolled back.
class MainFrameController;

void NewPrinterCommand(MainFrameController& controller);
// Edits the printer selected in the printer list; nothing when none is selected.
void EditPrinterCommand(MainFrameController& controller);
// Asks, then deletes the printer selected in the printer list with its port and record.
void DeletePrinterCommand(MainFrameController& controller);
