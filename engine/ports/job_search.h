#pragma once
// Finding in the spooler the job whose data arrives on a port's pipe: the spooler marks a job
// as printing before it connects to the port, so the job sought is the first printing job of
// the first printer on that port.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

#include "engine/printing/smartprinterhandle.h"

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
// port " and the port name when no printer holds the port, and the spooler's failures. With a client (its process id, 0 for
// none) only a job that this process delivers is taken: whoever else connects to the port's pipe
// never has its data taken for another's job.
FoundJob FindJob(const std::vector<std::wstring>& printers, const std::wstring& portName, platform::DWORD client);

// A job's serial number drawn ahead of its processing, or the failure that drawing it met:
// Take gives the number, or throws that failure where the job takes its number.
class DrawnSerialNumber {
 public:
  static DrawnSerialNumber Draw();
  std::int32_t Take() const;

 private:
  std::int32_t number_ = 0;
  std::exception_ptr failure_;
};

// Tells the spooler that the port has taken the job found, before the client hears it: a client
// that ends before it hears so leaves the job to go, not to come a second time. A job whose data
// is to be processed draws its serial number in the same store transaction, so that the port's
// turn waits for the store's lock once. Never throws: a job the spooler cannot mark is left to
// its client's hearing of the confirmation.
DrawnSerialNumber MarkJobTaken(const FoundJob& job, bool drawSerialNumber);
