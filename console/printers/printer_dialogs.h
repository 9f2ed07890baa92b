#pragma once
// The printer dialogs that the shell's printer commands open on this machine: a printer's
// properties and its printing preferences, each read from the spooler and written back to it
// when confirmed.

// Installs the dialogs as the platform's printer-dialog hook. Each dialog tells every failure in
// a message box; the hook's result says whether the printer could be read, so that a dialog
// was shown.
void InstallPrinterDialogs();
