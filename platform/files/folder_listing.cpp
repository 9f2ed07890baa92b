/*
 * Lists the regular files of a mapped folder. It reads the folder's entries and checks each one
 * with fstatat relative to the open listing, without following links.
 */
#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"

namespace platform {

BOOL ListFolderFiles(const std::wstring& folder, std::vector<std::wstring>& names) {
  names.clear();
  std::string posixFolder;
  if (!MapPath(folder, posixFolder)) return 0;
  DIR* const listing = opendir(posixFolder.c_str());
  if (listing == nullptr) return FailWithErrno(), 0;
  while (const dirent* entry = readdir(listing)) {
    struct stat info {};
    // An entry removed between readdir and fstatat is skipped. "." and ".." are folders, so they
    // are never listed.
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      names.push_back(Utf8ToWide(entry->d_name));
  }
  closedir(listing);
  return 1;
}

}  // namespace platform
