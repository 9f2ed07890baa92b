#pragma once
// A file of a folder that is closed to other accounts, lent to an account while a thread acts
// as it. For the loan's length the account owns the file, so it and the programs it starts may
// read and write it, and it may enter the folder to reach the file; it can neither list the
// folder nor change its entries, so it cannot reach or replace any other file there. A move of
// the lent file by the account (MoveFileExW) is completed by the lender. Lending and taking
// back act as the process, whatever account the calling thread acts as. Loans nest: a file lent
// on to a second account goes back to the first.
#include <memory>
#include <string>

#include "platform/win_types.h"

namespace platform {

struct LentFile;

class FileLoan {
 public:
  FileLoan() = default;
  // Takes the file back when it is still lent.
  ~FileLoan();
  FileLoan(const FileLoan&) = delete;
  FileLoan& operator=(const FileLoan&) = delete;

  // Lends the file at the path, which must lie directly in the folder, to the logon token's
  // account. False with the last error, nothing lent: ERROR_FILE_NOT_FOUND when the folder holds
  // no file at that path (there is none, or the path lies elsewhere), ERROR_ACCESS_DENIED when it
  // is no regular file with a single link, ERROR_NOT_SUPPORTED when the folder's file system
  // cannot let a single account in.
  BOOL Lend(const std::wstring& folder, const std::wstring& path, HANDLE token);

  // Gives the file back to whoever held it before (the process, or the account of an enclosing
  // loan), readable by that holder only and with no access list of the account's making, and
  // closes the folder to the account again. When something may still write the file (a
  // program the account started that outlives the loan), a copy of it takes its place, so
  // that nothing the account started changes what the holder goes on with. A file that is gone (the account moved it)
  // needs no giving back. False with the last error when the file or the folder could not be taken back; the loan is
  // over all the same.
  BOOL TakeBack();

 private:
  std::shared_ptr<LentFile> lent_;
};

// For a thread that acts as an account: whether the file at the path (a path of this machine,
// not followed when it is a link) is lent to that account. The last error is left as it was.
bool IsLentToCallingThread(const std::string& posixPath);

// Removes the file at the path from its folder as its lender would, once the account it is lent
// to has copied it elsewhere (a move). False with the last error: ERROR_ACCESS_DENIED when the
// file is not lent to the account the calling thread acts as.
BOOL RemoveLentFile(const std::string& posixPath);

}  // namespace platform
