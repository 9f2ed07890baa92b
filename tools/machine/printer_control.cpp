// pause, resume, printer-status, default-printer: the state of the machine's printers, as an
// administrator or a printer itself changes it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "tools/machine/escaped_text.h"
#include "tools/machine/init_step.h"
#include "tools/machine/open_printer.h"
#include "tools/machine/printer_arguments.h"
#include "tools/machine/printer_errors.h"
#include "tools/machine/printer_status_words.h"

namespace machine_tool {

namespace {

using platform::Utf8ToWide;
using platform::WideToUtf8;

// Sends a control command with no info record, which is why level 0 and nullptr are passed, and
// needs full access to do so. Each caller's message ends in a blank so that the printer's name
// follows it.
void Control(const std::string& name, platform::DWORD command, const char* what) {
  const PrinterHandle printer = OpenPrinter(name, platform::PRINTER_ALL_ACCESS);
  if (!platform::SetPrinterW(printer.Get(), 0, nullptr, command)) SpoolerFailure(std::string(what) + name);
}

// The single operand is the printer's name, and RequireMachine runs before any spooler call.
int Pause(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "pause PRINTER");
  RequireMachine();
  Control(arguments.Operand(0), platform::PRINTER_CONTROL_PAUSE, "cannot pause the printer ");
  return 0;
}

// Returns once the jobs the printer held have gone to its port.
int Resume(const std::vector<std::string>& args) {
  const VerbArguments arguments(args, 1, "resume PRINTER");
  RequireMachine();
  Control(arguments.Operand(0), platform::PRINTER_CONTROL_RESUME, "cannot resume the printer ");
  // The wait comes after the resume command because, while the queue is paused, the held jobs
  // cannot reach the port.
  platform::WaitForJobDeliveries();
  return 0;
}

// Without status words, prints the printer's status; "ready" clears what the printer reports,
// other words set exactly those bits (whether it is paused is left to pause and resume).
int PrinterStatus(const std::vector<std::string>& args) {
  const char* synopsis = "printer-status PRINTER [ready | STATUS...]";
  // Expects as many operands as there are words, and at least one. Any number of status words can
  // therefore follow the name: "printer-status Office offline paper-out" has three words and
  // expects three.
  const VerbArguments arguments(args, std::max<std::size_t>(args.size(), 1), synopsis);
  RequireMachine();
  const std::string& name = arguments.Operand(0);
  // With the name alone the status is only read, and reading needs no more than the default
  // access.
  if (args.size() == 1) {
    const PrinterHandle printer = OpenPrinter(name);
    platform::PRINTER_INFO_2W info;
    if (!platform::GetPrinterW(printer.Get(), info)) SpoolerFailure("cannot read the printer " + name);
    std::printf("%s\n", PrinterStatusText(info.Status).c_str());
    return 0;
  }
  // For "ready" the loop is skipped and the record is sent as it was constructed; otherwise each
  // word's bit is ORed into it.
  platform::PRINTER_INFO_2W reported;
  // "ready" counts only when it stands alone. In "ready offline" it goes through the loop, where
  // it is not a word in the table and is refused.
  if (args.size() != 2 || args[1] != "ready") {
    for (std::size_t i = 1; i < args.size(); ++i) {
      const auto bit = PrinterStatusBit(args[i]);
      // The next line dereferences the bit, so it relies on RefuseValue not returning for an
      // unknown word or for "paused".
      if (!bit || *bit == platform::PRINTER_STATUS_PAUSED) {
        VerbArguments::RefuseValue("not a status a printer reports: " + args[i] + " (ready, or any of: " +
                                   PrinterStatusWords() + " but paused; pause and resume hold the queue)");
      }
      reported.Status |= *bit;
    }
  }
  // Setting the status needs full access, whereas reading it does not.
  const PrinterHandle printer = OpenPrinter(name, platform::PRINTER_ALL_ACCESS);
  if (!platform::SetPrinterW(printer.Get(), 0, &reported, platform::PRINTER_CONTROL_SET_STATUS)) {
    SpoolerFailure("cannot set the status of the printer " + name);
  }
  return 0;
}

int DefaultPrinter(const std::vector<std::string>& args) {
  // Expects as many operands as there are words, up to one. No words reads the default printer,
  // and one word sets it.
  const VerbArguments arguments(args, std::min<std::size_t>(args.size(), 1), "default-printer [NAME]");
  RequireMachine();
  if (args.empty()) {
    std::wstring name;
    if (!platform::GetDefaultPrinterW(name)) {
      // The last error is read straight after the failed call. The code for a missing file is
      // taken to mean there is no default printer at all, and every other code goes to
      // SpoolerFailure.
      if (platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND) {
        throw ToolError{"the machine has no default printer"};
      }
      SpoolerFailure("cannot read the default printer");
    }
    // Control characters are escaped so that a name containing a newline still prints as one line.
    std::printf("%s\n", EscapeControlCharacters(WideToUtf8(name)).c_str());
    return 0;
  }
  const std::string& name = arguments.Operand(0);
  if (!platform::SetDefaultPrinterW(Utf8ToWide(name))) SpoolerFailure("cannot make " + name + " the default printer");
  return 0;
}

// Each Verb pairs its word with a help line and its function. The names in the help lines are
// padded to one width so that the descriptions line up.
const Verb pauseVerb("pause", "pause PRINTER            hold the printer's jobs in its queue", Pause);
const Verb resumeVerb("resume", "resume PRINTER           send the held jobs to the port and print on", Resume);
const Verb statusVerb("printer-status",
                      "printer-status PRINTER [ready | STATUS...]   print, or set, what the printer reports "
                      "(offline, paper-out, error ...)",
                      PrinterStatus);
const Verb defaultVerb("default-printer", "default-printer [NAME]   print, or set, the machine's default printer",
                       DefaultPrinter);

}  // namespace

}  // namespace machine_tool
