/*
 * Gives one account the execute-only right to pass through a folder by adding a named user entry
 * to the folder's access control list. Grants are counted per folder and account, so only the
 * first grant writes the entry and only the last withdrawal removes it. The key is the device and
 * inode from fstat plus the account, so two descriptors of one folder share a count. Both public
 * calls hold grantsLock across the count change and the list change.
 */
#include "platform/accounts/folder_entry_right.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <tuple>

#include "platform/accounts/access_list.h"

namespace platform {

namespace {

using FolderAccount = std::tuple<dev_t, ino_t, uid_t>;

std::mutex grantsLock;
std::map<FolderAccount, int> grants;  // guarded by grantsLock; also serialises the list's changes

// When the list already names the account, its entry is reused; otherwise a user entry is created.
// Either way its permissions become execute alone, so any read or write right the account held
// there is dropped. The mask is recalculated before the list is written back, since a named entry
// needs one.
bool AddEntryRight(int folder, uid_t account) {
  AccessList list(folder);
  if (!list.Valid()) return false;
  acl_entry_t entry = list.AccountEntry(account);
  if (entry == nullptr && (acl_create_entry(&list.Get(), &entry) != 0 || acl_set_tag_type(entry, ACL_USER) != 0 ||
                           acl_set_qualifier(entry, &account) != 0))
    return false;
  acl_permset_t permissions;
  return acl_get_permset(entry, &permissions) == 0 && acl_clear_perms(permissions) == 0 &&
         acl_add_perm(permissions, ACL_EXECUTE) == 0 && acl_set_permset(entry, permissions) == 0 &&
         acl_calc_mask(&list.Get()) == 0 && acl_set_fd(folder, list.Get()) == 0;
}

bool RemoveEntryRight(int folder, uid_t account) {
  AccessList list(folder);
  if (!list.Valid()) return false;
  acl_entry_t entry = list.AccountEntry(account);
  // An account with no entry counts as removed, so the withdrawal still succeeds.
  if (entry == nullptr) return true;
  if (acl_delete_entry(list.Get(), entry) != 0) return false;
  // Without named entries the mask goes too, so that the list is the folder's mode again.
  if (list.HasNamedEntries()) {
    if (acl_calc_mask(&list.Get()) != 0) return false;
  } else if (acl_entry_t mask = list.MaskEntry(); mask != nullptr && acl_delete_entry(list.Get(), mask) != 0) {
    return false;
  }
  return acl_set_fd(folder, list.Get()) == 0;
}

bool KeyOf(int folder, uid_t account, FolderAccount& key) {
  struct stat info {};
  if (fstat(folder, &info) != 0) return false;
  key = {info.st_dev, info.st_ino, account};
  return true;
}

}  // namespace

bool GrantFolderEntry(int folder, uid_t account) {
  FolderAccount key;
  if (!KeyOf(folder, account, key)) return false;
  const std::lock_guard<std::mutex> lock(grantsLock);
  int& count = grants[key];
  // Only the step from 0 to 1 touches the list. The zero count that operator[] inserted is erased
  // on failure, so a failed first grant leaves no key and the next call tries again.
  if (count == 0 && !AddEntryRight(folder, account)) {
    grants.erase(key);
    return false;
  }
  ++count;
  return true;
}

bool WithdrawFolderEntry(int folder, uid_t account) {
  FolderAccount key;
  if (!KeyOf(folder, account, key)) return false;
  const std::lock_guard<std::mutex> lock(grantsLock);
  const auto grant = grants.find(key);
  if (grant == grants.end()) return true;
  // A count of 2 drops to 1 and returns here. Only the drop to 0 erases the key and removes the
  // entry, and the key is erased even when the removal fails.
  if (--grant->second > 0) return true;
  grants.erase(grant);
  return RemoveEntryRight(folder, account);
}

}  // namespace platform
