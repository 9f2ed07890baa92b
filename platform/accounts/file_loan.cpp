#include "platform/accounts/file_loan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/accounts/account_token.h"
#include "platform/accounts/folder_entry_right.h"
#include "platform/accounts/impersonation.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/held_file.h"
#include "platform/files/path_errors.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kHolderOnly = 0600;
constexpr int kOpenEntry = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

using FileKey = std::pair<dev_t, ino_t>;

FileKey KeyOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

}  // namespace

struct LentFile {
  UniqueFd folder;
  std::string name;
  FileKey file;
  uid_t account = 0;
  uid_t owner = 0;  // who held the file before, to have it again
  gid_t group = 0;
  std::shared_ptr<LentFile> enclosing;  // the loan this one lends on, when it is nested

  // Whether the folder's entry is still the lent file.
  bool InPlace() const {
    struct stat info {};
    return fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && KeyOf(info) == file;
  }
};

namespace {

std::mutex loansLock;
std::map<FileKey, std::shared_ptr<LentFile>> loans;  // the innermost loan of each file

// Whether a descriptor may still write the file, the process's own (read-only) one aside: the
// kernel grants a read lease only on a file that nobody holds open for writing. Where no lease
// can be had, it may.
bool MayStillBeWritten(int file) {
  if (fcntl(file, F_SETLEASE, F_RDLCK) != 0) return true;
  fcntl(file, F_SETLEASE, F_UNLCK);
  return false;
}

// Puts a copy of the lent file in its place, held as the file was before the loan, so that
// whatever still writes the lent file (a program the account left running) changes nothing that
// the holder goes on with. The copy's key in key; false with errno.
bool ReplaceWithCopy(const LentFile& lent, int file, FileKey& key) {
  const std::string copyName = "." + lent.name + ".returned";
  unlinkat(lent.folder.Get(), copyName.c_str(), 0);  // one a crash left
  const UniqueFd copy(
      openat(lent.folder.Get(), copyName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kHolderOnly));
  if (!copy.Valid()) return false;
  struct stat info {};
  if (CopyDescriptor(file, copy.Get()) && fchown(copy.Get(), lent.owner, lent.group) == 0 &&
      fstat(copy.Get(), &info) == 0 &&
      renameat(lent.folder.Get(), copyName.c_str(), lent.folder.Get(), lent.name.c_str()) == 0) {
    key = KeyOf(info);
    return true;
  }
  const int error = errno;
  unlinkat(lent.folder.Get(), copyName.c_str(), 0);
  errno = error;
  return false;
}

// The loans that enclose this one now lend the copy that replaced their file.
void MoveEnclosingLoans(const LentFile& lent, const FileKey& copy) {
  const std::lock_guard<std::mutex> lock(loansLock);
  const auto innermost = loans.find(lent.file);
  if (innermost == loans.end()) return;
  const std::shared_ptr<LentFile> enclosing = innermost->second;
  loans.erase(innermost);
  for (LentFile* loan = enclosing.get(); loan != nullptr; loan = loan->enclosing.get()) loan->file = copy;
  loans[copy] = enclosing;
}

// The folder's name for the file when the path lies directly in it; false otherwise.
bool NameInFolder(int folder, const std::string& path, std::string& name) {
  const auto slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat folderInfo {};
  struct stat parentInfo {};
  return !name.empty() && name != "." && name != ".." && fstat(folder, &folderInfo) == 0 &&
         stat(FolderOf(path).c_str(), &parentInfo) == 0 && KeyOf(folderInfo) == KeyOf(parentInfo);
}

// The loan of the file at the path to the account the calling thread acts as, or null.
std::shared_ptr<LentFile> LoanToCallingThread(const std::string& posixPath) {
  struct stat info {};
  if (lstat(posixPath.c_str(), &info) != 0) return nullptr;
  const std::lock_guard<std::mutex> lock(loansLock);
  const auto loan = loans.find(KeyOf(info));
  if (loan == loans.end() || loan->second->account != geteuid() || !loan->second->InPlace()) return nullptr;
  return loan->second;
}

}  // namespace

FileLoan::~FileLoan() { TakeBack(); }

BOOL FileLoan::Lend(const std::wstring& folder, const std::wstring& path, HANDLE token) {
  const auto account = LookupHandleAs<TokenObject>(token);
  if (!account) return 0;
  std::string posixFolder, posixPath;
  if (!MapPath(folder, posixFolder) || !MapPath(path, posixPath)) return 0;
  const ActAsProcess lender;
  auto lent = std::make_shared<LentFile>();
  lent->folder.Reset(open(posixFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lent->folder.Valid()) return FailForPath(posixFolder), 0;
  if (!NameInFolder(lent->folder.Get(), posixPath, lent->name)) return Fail(ERROR_FILE_NOT_FOUND, 0);
  const UniqueFd file(openat(lent->folder.Get(), lent->name.c_str(), kOpenEntry));
  if (!file.Valid()) return errno == ELOOP ? Fail(ERROR_ACCESS_DENIED, 0) : (FailWithErrno(), 0);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return FailWithErrno(), 0;
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return Fail(ERROR_ACCESS_DENIED, 0);

  const AccountIdentity& identity = account->Identity();
  if (!GrantFolderEntry(lent->folder.Get(), identity.uid)) return FailWithErrno(), 0;
  if (fchown(file.Get(), identity.uid, identity.gid) != 0 || fchmod(file.Get(), kHolderOnly) != 0) {
    const int error = errno;
    fchown(file.Get(), info.st_uid, info.st_gid);
    WithdrawFolderEntry(lent->folder.Get(), identity.uid);
    errno = error;
    return FailWithErrno(), 0;
  }
  lent->file = KeyOf(info);
  lent->account = identity.uid;
  lent->owner = info.st_uid;
  lent->group = info.st_gid;
  const std::lock_guard<std::mutex> lock(loansLock);
  std::shared_ptr<LentFile>& innermost = loans[lent->file];
  lent->enclosing = std::move(innermost);
  innermost = lent;
  lent_ = std::move(lent);
  return 1;
}

BOOL FileLoan::TakeBack() {
  if (!lent_) return 1;
  const std::shared_ptr<LentFile> lent = std::move(lent_);
  const ActAsProcess lender;
  {
    const std::lock_guard<std::mutex> lock(loansLock);
    const auto innermost = loans.find(lent->file);
    if (innermost != loans.end() && innermost->second == lent) {
      if (lent->enclosing) {
        innermost->second = lent->enclosing;
      } else {
        loans.erase(innermost);
      }
    }
  }
  int error = 0;
  const UniqueFd file(openat(lent->folder.Get(), lent->name.c_str(), kOpenEntry));
  struct stat info {};
  if (file.Valid() && fstat(file.Get(), &info) == 0 && KeyOf(info) == lent->file) {
    // An access list that the account gave its file goes with the account's ownership.
    const bool returned =
        fchown(file.Get(), lent->owner, lent->group) == 0 &&
        (fremovexattr(file.Get(), "system.posix_acl_access") == 0 || errno == ENODATA || errno == EOPNOTSUPP) &&
        fchmod(file.Get(), kHolderOnly) == 0;
    // Only now that the account can open it no more does a check for writers hold.
    FileKey copy;
    if (!returned || (MayStillBeWritten(file.Get()) && !ReplaceWithCopy(*lent, file.Get(), copy))) {
      error = errno;
    } else if (copy != FileKey{}) {
      MoveEnclosingLoans(*lent, copy);
      PassHold(copy.first, lent->file.second, copy.second);
    }
  } else if (!file.Valid() && errno != ENOENT) {
    error = errno;
  }
  if (!WithdrawFolderEntry(lent->folder.Get(), lent->account) && error == 0) error = errno;
  if (error == 0) return 1;
  errno = error;
  return FailWithErrno(), 0;
}

bool IsLentToCallingThread(const std::string& posixPath) {
  const DWORD kept = GetLastError();
  const bool lent = LoanToCallingThread(posixPath) != nullptr;
  SetLastError(kept);
  return lent;
}

BOOL RemoveLentFile(const std::string& posixPath) {
  const std::shared_ptr<LentFile> lent = LoanToCallingThread(posixPath);
  if (!lent) return Fail(ERROR_ACCESS_DENIED, 0);
  const ActAsProcess lender;
  // Only the process changes the folder's entries, so the entry checked is the one removed.
  if (!lent->InPlace()) return Fail(ERROR_FILE_NOT_FOUND, 0);
  if (unlinkat(lent->folder.Get(), lent->name.c_str(), 0) != 0) return FailWithErrno(), 0;
  return 1;
}

}  // namespace platform
