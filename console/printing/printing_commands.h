#pragma once
// The main window's printing commands: a file sent unchanged to any printer of the machine,
// and the spooler's test page on the virtual printers selected in the printer list.
#include <string>

class MainFrameController;
class wxWindow;

// The printer and file that Raw Print offers again, until the console ends.
struct RawPrintChoices {
  std::wstring printer;
  std::wstring file;
};

// Sends the chosen file to the chosen printer; a failure is shown in a box owned by the window.
void RawPrintCommand(wxWindow* owner, RawPrintChoices& choices);

// Asks for the virtual printer of each printer selected in the list, in list order, and prints
// the test page on it. A failure ends the command and is logged with a box.
void TestPrintCommand(MainFrameController& controller);

// The test-print dialog for one printer (preselected when it is a virtual printer), then the
// test page on the printer chosen; nothing when the dialog is cancelled.
void TestPrint(const std::wstring& printer);
