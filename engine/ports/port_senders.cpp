#include "engine/ports/port_senders.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/printing/printers.h"
#include "engine/printing/smartprinterhandle.h"
#include "platform/spooler/spooler.h"

std::function<bool(platform::DWORD)> PortSenders(std::wstring pipeName) {
  return [pipeName = std::move(pipeName)](platform::DWORD processId) {
    if (processId == 0) return false;  // the spooler would read it as any process
    // Asked on the thread that answers every pipe's clients: a failure is a process that does
    // not come first, and the job search finds it out in its turn.
    try {
      const std::vector<std::wstring> printers = FindPrintersForPort(pipeName);
      if (printers.empty()) return false;
      const SmartPrinterHandle printer(printers.front().c_str(), platform::PRINTER_ACCESS_USE);
      std::optional<platform::JOB_INFO_2W> job;
      bool mayCome = false;
      return platform::FindJobDeliveredBy(printer.Get(), processId, job, mayCome) && job.has_value();
    } catch (...) {
      return false;
    }
  };
}
