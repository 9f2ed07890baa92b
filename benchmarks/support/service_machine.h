#pragma once
// A machine of a benchmark's own in a temporary folder (in TMPDIR, else /var/tmp, a disk), with
// virtual printers whose action lists are empty and the routing service that the machine tool
// starts and stops. The service is stopped and the folder removed at the end.
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "platform/unique_fd.h"
#include "support/timing.h"

namespace bench {

class ServiceMachine {
 public:
  ServiceMachine(const std::vector<std::wstring>& virtualPrinters);
  ~ServiceMachine();
  ServiceMachine(const ServiceMachine&) = delete;
  ServiceMachine& operator=(const ServiceMachine&) = delete;

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  // Adds a virtual printer with the actions; a running service takes it at its next reload.
  void AddVirtualPrinter(const std::wstring& name, Actions actions) const;
  // The tool's run on this machine, timed; throws when it fails.
  Clock::duration Tool(std::vector<std::string> words) const;
  // Makes this the machine that the spooler calls of this process reach.
  void Select() const;
  // How many times the service's log holds the text.
  std::size_t LogCount(const std::string& text) const;
  // The processor time that the running service has spent so far, in milliseconds; throws when
  // no service runs.
  double ServiceCpuMilliseconds() const;
  // Error entries of the log: a job that failed in the service would make the figures wrong.
  std::size_t LoggedErrors() const { return LogCount("[Error]"); }

 private:
  std::string root_;
};

// The actions of a virtual printer that writes each job into the folder under the file name, a
// template ("?SN?.prn" names each job by its serial).
Actions WriteEachJobTo(const std::string& folder, const std::wstring& fileName);

// The socket of the virtual printer's pipe; throws when its name maps to none.
std::string SocketOfVirtualPrinter(const std::wstring& printerName);
// A connection to the socket; empty when none could be made.
platform::UniqueFd ConnectTo(const std::string& socketPath);
// The process that serves a pipe's socket (the routing service, for a virtual printer's).
pid_t ServerOf(const std::string& socketPath);

// What a process holds now: its threads and its resident memory.
struct Footprint {
  double threads = 0;
  double megabytes = 0;
};
Footprint FootprintOf(pid_t process);

// Prints one document from this process, as an application does, to the selected machine;
// returns once the printer's port has taken it.
Clock::duration Print(const std::wstring& printerName, const std::string& data);

}  // namespace bench
