#pragma once
// The job's print file in the hands of the account the job's thread acts as (inside a run-as
// group) while actions run: they, and the programs they start, act as the account, to which the
// raw folder is closed.
#include <string>

#include "base/noncopyable.h"
#include "engine/job/job.h"
#include "platform/accounts/file_loan.h"

class PrintFileLoan : public Noncopyable {
 public:
  // Lends the job's print file to the account the calling thread acts as, when it is a file of
  // the raw folder; a print file elsewhere, or a thread that acts as the service, lends nothing.
  // Throws Exception when the file cannot be lent.
  explicit PrintFileLoan(IJob& job);
  // Takes the file back, and logs it when it cannot.
  ~PrintFileLoan();

 private:
  platform::FileLoan loan_;
  std::wstring account_;
};
