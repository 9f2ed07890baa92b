#include "engine/ports/job_taking.h"

#include "engine/job/jobinfo2wrapper.h"
#include "engine/job/serial.h"
#include "platform/registry.h"
#include "platform/spooler/spooler.h"

DrawnSerialNumber DrawnSerialNumber::Draw() {
  DrawnSerialNumber drawn;
  try {
    drawn.number_ = NextSerialNumber();
  } catch (...) {
    drawn.failure_ = std::current_exception();
  }
  return drawn;
}

std::int32_t DrawnSerialNumber::Take() const {
  if (failure_) std::rethrow_exception(failure_);
  return number_;
}

DrawnSerialNumber MarkJobTaken(const FoundJob& job, bool drawSerialNumber) {
  DrawnSerialNumber serial;
  const auto mark = [&] {
    try {
      platform::SetJobW(job.printer->Get(), job.fields->GetNumber(L"JobID"), 0, nullptr,
                        platform::JOB_CONTROL_SENT_TO_PRINTER);
    } catch (...) {
      // Unmarked, the job is the confirmation's alone, as it was before the port took it.
    }
  };
  if (!drawSerialNumber) {
    mark();
    return serial;
  }
  const auto markAndDraw = [&] {
    mark();
    serial = DrawnSerialNumber::Draw();
  };
  bool together = false;
  try {
    together = platform::RegTransaction([&]() -> platform::LONG {
                 markAndDraw();
                 return platform::ERROR_SUCCESS;
               }) == platform::ERROR_SUCCESS;
  } catch (...) {
  }
  // What the transaction could not keep is done again on its own: the job is marked as far as
  // the spooler lets it, and takes its number or the failure that drawing it met.
  if (!together) markAndDraw();
  return serial;
}
