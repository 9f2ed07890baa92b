#include "platform/files/files_below.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/codepage.h"
#include "platform/files/file_object.h"
#include "platform/files/file_system.h"
#include "platform/files/file_transfer.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

constexpr mode_t kNewFolderMode = 0777;  // narrowed by the umask or the folder's default access list
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kAdministratorsOnly = 0600;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A name as MapPath takes one: no separator, no character that Windows refuses in a name.
bool IsOneName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos &&
         std::none_of(name.begin(), name.end(), IsInvalidNameCharacter);
}

// Why the entry of the folder could not be opened as a folder or a file: a link, something of
// another kind, or errno's reason.
template <typename Result>
Result FailForEntry(int folder, const std::string& name, Result result) {
  const int err = errno;
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return Fail(ERROR_STOPPED_ON_SYMLINK, std::move(result));
    if (err == ENOTDIR) return Fail(ERROR_DIRECTORY, std::move(result));
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, std::move(result));
  }
  errno = err;
  FailWithErrno();
  return result;
}

// Makes the folder at the path and those above it that are missing, links followed.
bool MakeFolders(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && mkdir(folder.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return FailWithErrno(), false;
    if (end == std::string::npos) return true;
  }
}

// The folder that holds the place's file, open, and the file's name in it; the folders on the
// way made when create is set.
UniqueFd OpenFolderOfPlace(const PlaceBelow& place, bool create, std::string& fileName) {
  if (place.names.empty()) return Fail(ERROR_INVALID_NAME, UniqueFd());
  for (const std::wstring& name : place.names) {
    if (!IsOneName(name)) return Fail(ERROR_INVALID_NAME, UniqueFd());
  }
  std::string folderPath;
  if (!MapPath(place.folder, folderPath)) return UniqueFd();
  UniqueFd folder(open(folderPath.c_str(), kFolderFlags));
  if (!folder.Valid() && errno == ENOENT && create && MakeFolders(folderPath)) {
    folder.Reset(open(folderPath.c_str(), kFolderFlags));
  }
  if (!folder.Valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return Fail(ERROR_PATH_NOT_FOUND, UniqueFd());
    return FailWithErrno(), UniqueFd();
  }
  for (std::size_t i = 0; i + 1 < place.names.size(); ++i) {
    const std::string name = WideToUtf8(place.names[i]);
    if (create && mkdirat(folder.Get(), name.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
      return FailWithErrno(), UniqueFd();
    UniqueFd below(openat(folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!below.Valid()) return FailForEntry(folder.Get(), name, UniqueFd());
    folder = std::move(below);
  }
  fileName = WideToUtf8(place.names.back());
  return folder;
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
  // Not blocking: a pipe placed there must not hold the writer up before it is refused.
  UniqueFd file(
      openat(folder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, newFileMode));
  if (!file.Valid()) return FailForEntry(folder.Get(), name, INVALID_HANDLE_VALUE);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) return FailWithErrno(), INVALID_HANDLE_VALUE;
  if (!S_ISREG(info.st_mode)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  if (fcntl(file.Get(), F_SETFL, 0) != 0) return FailWithErrno(), INVALID_HANDLE_VALUE;
  const HANDLE handle = RegisterHandle(std::make_shared<FileObject>(std::move(file), false, true));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace platform
