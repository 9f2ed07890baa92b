/*
 * Reads the POSIX access list of an open file once, owns it until destruction, and answers every
 * question about its entries through one scan, Find, which walks the entries in order and returns
 * the first one its predicate accepts, or null.
 */
#include "platform/accounts/access_list.h"

#include <acl/libacl.h>

#include "platform/files/open_file_name.h"

namespace platform {

AccessList::AccessList(int fd) : acl_(acl_get_file(DescriptorName(fd).c_str(), ACL_TYPE_ACCESS)) {}

AccessList::~AccessList() {
  if (acl_ != nullptr) acl_free(acl_);
}

template <typename Match>
acl_entry_t AccessList::Find(Match match) {
  acl_entry_t entry;
  // acl_get_entry gives 1 while there is an entry, so both the end of the list and an error end
  // the scan; an entry whose tag cannot be read is skipped.
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl_, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag;
    if (acl_get_tag_type(entry, &tag) == 0 && match(tag, entry)) return entry;
  }
  return nullptr;
}

acl_entry_t AccessList::AccountEntry(uid_t account) {
  return Find([account](acl_tag_t tag, acl_entry_t entry) {
    if (tag != ACL_USER) return false;
    auto* named = static_cast<uid_t*>(acl_get_qualifier(entry));
    const bool found = named != nullptr && *named == account;
    // The qualifier is a copy that each test frees, whether it matched or not.
    acl_free(named);
    return found;
  });
}

bool AccessList::HasNamedEntries() {
  return Find([](acl_tag_t tag, acl_entry_t) { return tag == ACL_USER || tag == ACL_GROUP; }) != nullptr;
}

acl_entry_t AccessList::MaskEntry() {
  return Find([](acl_tag_t tag, acl_entry_t) { return tag == ACL_MASK; });
}

bool AccessList::LetsWrite(bool (*accepted)(uid_t account)) {
  // An entry that names a writer counts whatever the mask: a change of the group bits gives it
  // effect.
  return Find([accepted](acl_tag_t tag, acl_entry_t entry) {
           if (tag != ACL_USER && tag != ACL_GROUP) return false;
           acl_permset_t permissions;
           if (acl_get_permset(entry, &permissions) != 0 || acl_get_perm(permissions, ACL_WRITE) != 1) return false;
           // A group entry with write access counts as a writer whatever the predicate would
           // accept.
           if (tag == ACL_GROUP) return true;
           auto* named = static_cast<uid_t*>(acl_get_qualifier(entry));
           // A user entry whose account cannot be read counts as a writer.
           const bool other = named == nullptr || !accepted(*named);
           acl_free(named);
           return other;
         }) != nullptr;
}

}  // namespace platform
