#include "platform/files/files_below.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/accounts/account_name.h"
#include "platform/codepage.h"
#include "platform/files/administrators_way.h"
#include "platform/files/file_object.h"
#include "platform/files/file_system.h"
#include "platform/files/file_transfer.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kAdministratorsOnly = 0600;

// A name as MapPath takes one: no separator, no character that Windows refuses in a name.
bool IsOneName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos &&
         std::none_of(name.begin(), name.end(), IsInvalidNameCharacter);
}

thread_local RefusedEntry lastRefused;

// One entry of a place: the place's first `count` names below its folder.
struct PlaceEntry {
  const PlaceBelow& place;
  std::size_t count;

  std::wstring Path() const {
    const auto end = place.names.begin() + static_cast<std::ptrdiff_t>(count);
    return PlaceBelow{place.folder, {place.names.begin(), end}}.Path();
  }
};

// Whether the entry, of the status, is another account's in a folder that accounts other than
// the administrators may change, and so is not used: its owner may read what is written into
// it, or change what is read from it, and a folder of its own passes that right on to what the
// service makes there (a default access list). The administrators' own entries, what the
// service made among them, and those of the account the thread acts as are used. The refusal is
// recorded, and the last error set, when it is.
bool RefusesOwner(int folder, const struct stat& info, const PlaceEntry& entry) {
  if (IsMachineAdministrator(info.st_uid) || info.st_uid == geteuid() || ChangedByAdministratorsAlone(folder))
    return false;
  lastRefused = RefusedEntry{entry.Path(), AccountName(info.st_uid)};
  SetLastError(ERROR_UNTRUSTED_MOUNT_POINT);
  return true;
}

// Why the entry of the folder could not be opened as a folder or a file: a link, another
// account's entry, something of another kind, or errno's reason.
template <typename Result>
Result FailForEntry(int folder, const std::string& name, const PlaceEntry& entry, Result result) {
  const int err = errno;
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return Fail(ERROR_STOPPED_ON_SYMLINK, std::move(result));
    if (RefusesOwner(folder, info, entry)) return result;
    if (err == ENOTDIR) return Fail(ERROR_DIRECTORY, std::move(result));
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, std::move(result));
  }
  errno = err;
  FailWithErrno();
  return result;
}

// The folder that holds the place's file, open for reading (the folders on the way only to pass
// through them), and the file's name in it; the folders on the way made when create is set.
UniqueFd OpenFolderOfPlace(const PlaceBelow& place, bool create, std::string& fileName) {
  if (place.names.empty()) return Fail(ERROR_INVALID_NAME, UniqueFd());
  for (const std::wstring& name : place.names) {
    if (!IsOneName(name)) return Fail(ERROR_INVALID_NAME, UniqueFd());
  }
  std::string folderPath;
  if (!MapPath(place.folder, folderPath)) return UniqueFd();
  UniqueFd folder = OpenAdministratorsFolder(folderPath, create);
  if (!folder.Valid()) return UniqueFd();
  for (std::size_t i = 0; i + 1 < place.names.size(); ++i) {
    const std::string name = WideToUtf8(place.names[i]);
    const PlaceEntry entry{place, i + 1};
    UniqueFd below = OpenFolderIn(folder.Get(), name, create);
    if (!below.Valid()) return FailForEntry(folder.Get(), name, entry, UniqueFd());
    struct stat info {};
    if (fstat(below.Get(), &info) != 0) return FailWithErrno(), UniqueFd();
    if (RefusesOwner(folder.Get(), info, entry)) return UniqueFd();
    folder = std::move(below);
  }
  fileName = WideToUtf8(place.names.back());
  UniqueFd opened(openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.Valid()) FailWithErrno();
  return opened;
}

// The regular file of one name that the place's file is in its folder, opened with the access
// flags (made with the mode when they say so). A file of several names may be another's file
// that an account linked in without the right to write or read it: ERROR_ACCESS_DENIED, as for
// anything but a regular file.
HANDLE HandleOfSoleFile(int folder, const std::string& name, const PlaceBelow& place, int flags, mode_t newFileMode) {
  const PlaceEntry entry{place, place.names.size()};
  // Not blocking: a pipe placed there must not hold the service up before it is refused.
  UniqueFd file(openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, newFileMode));
  if (!file.Valid()) return FailForEntry(folder, name, entry, INVALID_HANDLE_VALUE);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return FailWithErrno(), INVALID_HANDLE_VALUE;
  if (RefusesOwner(folder, info, entry)) return INVALID_HANDLE_VALUE;
  if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  if (fcntl(file.Get(), F_SETFL, 0) != 0) return FailWithErrno(), INVALID_HANDLE_VALUE;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  const HANDLE handle = RegisterHandle(std::make_shared<FileObject>(std::move(file), !writing, writing));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace

std::wstring PlaceBelow::Path() const {
  std::wstring path = folder;
  for (const std::wstring& name : names) {
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    path += name;
  }
  return path;
}

PlaceBelow PlaceOfFile(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return PlaceBelow{std::wstring(), {path}};
  // A folder at a root keeps its backslash: "C:\" is the drive's root, "C:" would not be.
  const bool atRoot = slash == 0 || path.find(L'\\') == slash;
  return PlaceBelow{path.substr(0, atRoot ? slash + 1 : slash), {path.substr(slash + 1)}};
}

BOOL CreateFoldersOfPlace(const PlaceBelow& place) {
  std::string fileName;
  return OpenFolderOfPlace(place, true, fileName).Valid() ? 1 : 0;
}

BOOL CopyFileToPlace(const std::wstring& source, const PlaceBelow& place) {
  std::string from, name;
  if (!MapPath(source, from)) return 0;
  const UniqueFd folder = OpenFolderOfPlace(place, false, name);
  if (!folder.Valid()) return 0;
  return CopyIntoFolder(from, folder.Get(), name, true, TargetPermissions::kNewInFolder) ? 1 : 0;
}

BOOL MoveFileToPlace(const std::wstring& source, const PlaceBelow& place) {
  std::string from, name;
  if (!MapPath(source, from)) return 0;
  const UniqueFd folder = OpenFolderOfPlace(place, false, name);
  if (!folder.Valid()) return 0;
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
  return MoveIntoFolder(from, folder.Get(), name, kFlags, TargetPermissions::kNewInFolder) ? 1 : 0;
}

HANDLE OpenPlaceForWriting(const PlaceBelow& place, const SECURITY_ATTRIBUTES* newFileSecurity) {
  std::string name;
  const UniqueFd folder = OpenFolderOfPlace(place, false, name);
  if (!folder.Valid()) return INVALID_HANDLE_VALUE;
  const mode_t newFileMode = GrantsOtherAccounts(newFileSecurity) ? kNewFileMode : kAdministratorsOnly;
  return HandleOfSoleFile(folder.Get(), name, place, O_WRONLY | O_CREAT, newFileMode);
}

HANDLE OpenPlaceForReading(const PlaceBelow& place) {
  std::string name;
  const UniqueFd folder = OpenFolderOfPlace(place, false, name);
  if (!folder.Valid()) return INVALID_HANDLE_VALUE;
  return HandleOfSoleFile(folder.Get(), name, place, O_RDONLY, 0);
}

RefusedEntry LastRefusedEntry() { return lastRefused; }

}  // namespace platform
