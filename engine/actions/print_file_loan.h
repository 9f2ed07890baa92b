#pragma once
// The job's print file in the hands of a run-as group's account while the group's children run:
// they, and the programs they start, act as the account, to which the raw folder is closed.
#include <string>

#include "base/noncopyable.h"
#include "engine/job/job.h"
#include "platform/accounts/file_loan.h"

class User;

class PrintFileLoan : public Noncopyable {
 public:
  // Lends the job's print file to the logged-on account when it is a file of the raw folder; a
  // print file elsewhere stays as it is. Throws Exception when the file cannot be lent.
  PrintFileLoan(IJob& job, const User& user, const std::wstring& account);
  // Takes the file back, and logs it when it cannot.
  ~PrintFileLoan();

 private:
  platform::FileLoan loan_;
  std::wstring account_;
};
