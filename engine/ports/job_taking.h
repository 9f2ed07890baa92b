#pragma once
// The word to the spooler that a port's server has taken the job it found, with the job's serial
// number drawn in the same store transaction: the port's turn waits for the store's lock once.
#include <cstdint>
#include <exception>

#include "engine/ports/job_search.h"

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
// is to be processed draws its serial number with it. Never throws: a job the spooler cannot
// mark is left to its client's hearing of the confirmation.
DrawnSerialNumber MarkJobTaken(const FoundJob& job, bool drawSerialNumber);
