#pragma once
// The access control list of an open file or folder (its POSIX access list), read and changed
// through the one owner that frees it.
#include <sys/acl.h>
#include <sys/types.h>

namespace platform {

class AccessList {
 public:
  // The list of the open file, also of one open only to pass through (O_PATH); not Valid, with
  // errno set, when it cannot be read (a file system without access lists gives EOPNOTSUPP).
  explicit AccessList(int fd);
  ~AccessList();
  AccessList(const AccessList&) = delete;
  AccessList& operator=(const AccessList&) = delete;

  bool Valid() const { return acl_ != nullptr; }
  acl_t& Get() { return acl_; }

  // The named entry of the account, or null.
  acl_entry_t AccountEntry(uid_t account);
  bool HasNamedEntries();
  acl_entry_t MaskEntry();
  // Whether a named entry lets a group, or an account that the predicate does not accept, write.
  bool LetsWrite(bool (*accepted)(uid_t account));

 private:
  template <typename Match>
  acl_entry_t Find(Match match);

  acl_t acl_;
};

}  // namespace platform
