#pragma once
// Finding in the spooler the job whose data arrives on a port's pipe: the spooler marks a job
// as printing before it connects to the port, so the job sought is the first printing job of
// the first printer on that port.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/printing/smartprinterhandle.h"
#include "platform/win_types.h"

class JobInfo2Wrapper;

// A job found for a port: its fields, and its printer, held open with all access to mark the
// job taken.
struct FoundJob {
  std::shared_ptr<JobInfo2Wrapper> fields;
  std::unique_ptr<SmartPrinterHandle> printer;
  explicit operator bool() const { return fields != nullptr; }
};

// Searches the first of the printers whose port list holds the port (as FindPrintersForPort
// gives them), up to 15 passes with pauses of 1, 2, 4 ... 16384 ms; after the first pass when
// the printer holds no job. Empty when no printing job was found; throws "Printer not found for
// port " and the port name when no printer holds the port, and the spooler's failures. With a
// client (its process id, 0 for none) only a job that this process delivers is taken: whoever
// else connects to the port's pipe never has its data taken for another's job.
FoundJob FindJob(const std::vector<std::wstring>& printers, const std::wstring& portName, platform::DWORD client);

// FindJob for the port's printers (FindPrintersForPort) made on a kept thread, while the port
// places the data that the client handed over beside it; made here when no thread can be had.
class JobSearchAside {
 public:
  JobSearchAside(std::wstring portName, platform::DWORD client);
  JobSearchAside(const JobSearchAside&) = delete;
  JobSearchAside& operator=(const JobSearchAside&) = delete;
  // Waits for a search whose result was not asked for.
  ~JobSearchAside();

  // What the search found, once it ended; throws what it threw.
  FoundJob Result();

 private:
  std::future<FoundJob> found_;
};
