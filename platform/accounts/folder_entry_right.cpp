#include "platform/accounts/folder_entry_right.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <tuple>

namespace platform {

namespace {

using FolderAccount = std::tuple<dev_t, ino_t, uid_t>;

std::mutex grantsLock;
std::map<FolderAccount, int> grants;  // guarded by grantsLock; also serialises the list's changes

class AccessList {
 public:
  explicit AccessList(int folder) : acl_(acl_get_fd(folder)) {}
  ~AccessList() {
    if (acl_ != nullptr) acl_free(acl_);
  }
  AccessList(const AccessList&) = delete;
  AccessList& operator=(const AccessList&) = delete;

  bool Valid() const { return acl_ != nullptr; }
  acl_t& Get() { return acl_; }

  // The named entry of the account, or null.
  acl_entry_t AccountEntry(uid_t account) {
    return Find([account](acl_tag_t tag, acl_entry_t entry) {
      if (tag != ACL_USER) return false;
      auto* named = static_cast<uid_t*>(acl_get_qualifier(entry));
      const bool found = named != nullptr && *named == account;
      acl_free(named);
      return found;
    });
  }
  bool HasNamedEntries() {
    return Find([](acl_tag_t tag, acl_entry_t) { return tag == ACL_USER || tag == ACL_GROUP; }) != nullptr;
  }
  acl_entry_t MaskEntry() {
    return Find([](acl_tag_t tag, acl_entry_t) { return tag == ACL_MASK; });
  }

 private:
  template <typename Match>
  acl_entry_t Find(Match match) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl_, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
      acl_tag_t tag;
      if (acl_get_tag_type(entry, &tag) == 0 && match(tag, entry)) return entry;
    }
    return nullptr;
  }

  acl_t acl_;
};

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
  if (--grant->second > 0) return true;
  grants.erase(grant);
  return RemoveEntryRight(folder, account);
}

}  // namespace platform
