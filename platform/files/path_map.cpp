/*
 * Maps Windows paths to this machine's paths and back. MapDrivePath sorts a path into pipe,
 * device, UNC, drive or relative form, splits it on either separator and resolves dots when asked.
 * Join then checks each component's characters and appends its UTF-8 form to the drive's folder
 * from DriveFolders. ToWindowsPath runs the other way, choosing the drive whose folder is the
 * longest prefix of the path.
 */
#include "platform/files/path_map.h"

#include <vector>

#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/files/drive_folders.h"
#include "platform/last_error.h"

namespace platform {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& path) {
  // Only ASCII letters make a drive, so "1:x" is treated as a relative path.
  return path.size() >= 2 && path[1] == L':' && AsciiToUpper(path[0]) >= L'A' && AsciiToUpper(path[0]) <= L'Z';
}

std::vector<std::wstring> SplitComponents(const std::wstring& path) {
  std::vector<std::wstring> components;
  std::wstring current;
  for (wchar_t c : path) {
    if (IsSeparator(c)) {
      // Empty components from doubled or trailing separators are dropped, so "a\\b\" gives a and
      // b.
      if (!current.empty()) components.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) components.push_back(current);
  return components;
}

// As Windows does before it opens a path: "." goes, ".." removes the component before it and
// stops at the root, so no path climbs out of its drive's folder.
std::vector<std::wstring> Normalise(const std::vector<std::wstring>& components) {
  std::vector<std::wstring> result;
  for (const auto& component : components) {
    if (component == L".") continue;
    if (component == L"..") {
      // A ".." at the root is dropped, so "\a\..\..\b" leaves just b.
      if (!result.empty()) result.pop_back();
      continue;
    }
    result.push_back(component);
  }
  return result;
}

bool Join(const std::string& base, const std::vector<std::wstring>& components, std::string& joined) {
  joined = base;
  for (const auto& component : components) {
    for (wchar_t c : component) {
      // The drive's ":" was cut off before this, so a ":" left anywhere else fails: "C:\a:b" gives
      // ERROR_INVALID_NAME.
      if (IsInvalidNameCharacter(c)) return Fail(ERROR_INVALID_NAME, false);
    }
    // A base that already ends in "/" gets no second slash, so drive C on "/" gives "/a/b"; the
    // empty relative base gives "a/b".
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += WideToUtf8(component);
  }
  return true;
}

// The drive letter and the rest of a device path ("\\?\C:\..." or "\\.\C:\..."), or false.
bool StripDevicePrefix(const std::wstring& path, std::wstring& rest) {
  // Both the "\\?\" and "\\.\" forms are accepted, with either separator in any of the four
  // places.
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || (path[2] != L'?' && path[2] != L'.') ||
      !IsSeparator(path[3]))
    return false;
  rest = path.substr(4);
  return true;
}

}  // namespace

bool IsInvalidNameCharacter(wchar_t c) {
  return c < 32 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

bool IsPipePath(const std::wstring& windowsPath) {
  // Separator positions take either separator and letters compare in lower case, so "//./PIPE/x"
  // is a pipe path.
  static const std::wstring prefix = L"\\\\.\\pipe\\";
  if (windowsPath.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const wchar_t c = windowsPath[i];
    if (prefix[i] == L'\\' ? !IsSeparator(c) : AsciiToLower(c) != prefix[i]) return false;
  }
  return true;
}

namespace {

// The two mappings, with or without resolving "." and "..".
bool MapDrivePath(const std::wstring& windowsPath, bool resolveDots, std::string& posixPath) {
  // The pipe check comes first, because "\\.\pipe\" would otherwise be taken as a device path
  // without a drive.
  if (IsPipePath(windowsPath)) return PipeSocketPath(windowsPath, posixPath);
  if (windowsPath.empty()) return Fail(ERROR_PATH_NOT_FOUND, false);

  std::wstring path = windowsPath;
  std::wstring device;
  if (StripDevicePrefix(path, device)) {
    if (!HasDrive(device)) {
      // "\\?\UNC\server\share" is the device form of a network path and fails like a plain UNC
      // path; any other device without a drive fails as not found.
      const bool unc = device.size() >= 4 && AsciiLower(device.substr(0, 3)) == L"unc" && IsSeparator(device[3]);
      return Fail(unc ? ERROR_BAD_NETPATH : ERROR_FILE_NOT_FOUND, false);
    }
    path = device;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return Fail(ERROR_BAD_NETPATH, false);  // a UNC path: no network shares on this machine
  }

  wchar_t drive = 0;
  std::wstring rest = path;
  if (HasDrive(path)) {
    drive = AsciiToUpper(path[0]);
    rest = path.substr(2);
  } else if (IsSeparator(path[0])) {
    drive = L'C';
  }
  // A relative path is never normalised, so a leading ".." stays for the kernel to resolve against
  // the current folder.
  if (drive == 0) return Join(std::string(), SplitComponents(rest), posixPath);  // relative to the current folder

  // A drive-relative path ("C:file") counts from the drive's root.
  const auto drives = DriveFolders();
  const auto folder = drives->find(drive);
  if (folder == drives->end()) return Fail(ERROR_PATH_NOT_FOUND, false);
  const std::vector<std::wstring> components = SplitComponents(rest);
  // With folder "/srv/c", "C:\..\etc" gives "/srv/c/etc" through MapPath and "/srv/c/../etc"
  // through MapPathAsWritten.
  return Join(folder->second, resolveDots ? Normalise(components) : components, posixPath);
}

}  // namespace

bool MapPath(const std::wstring& windowsPath, std::string& posixPath) {
  return MapDrivePath(windowsPath, true, posixPath);
}

bool MapPathAsWritten(const std::wstring& windowsPath, std::string& posixPath) {
  return MapDrivePath(windowsPath, false, posixPath);
}

std::wstring ToWindowsPath(const std::string& posixPath) {
  std::wstring wide = Utf8ToWide(posixPath);
  if (posixPath.empty() || posixPath.front() != '/') {
    // Only the separators turn, so "a/b" gives "a\b".
    for (auto& c : wide) c = c == L'/' ? L'\\' : c;
    return wide;
  }
  const auto drives = DriveFolders();
  const std::pair<const wchar_t, std::string>* best = nullptr;
  for (const auto& entry : *drives) {
    const std::string& folder = entry.second;
    const bool inside = folder == "/" || posixPath == folder ||
                        (posixPath.compare(0, folder.size(), folder) == 0 && posixPath[folder.size()] == '/');
    // The longest matching folder wins, so "/srv/c/x" goes to a drive on "/srv/c" rather than to Z
    // on "/".
    if (inside && (best == nullptr || folder.size() > best->second.size())) best = &entry;
  }
  // Drive Z holds every absolute path, so a drive is always found.
  const std::string rest = best->second == "/" ? posixPath : posixPath.substr(best->second.size());
  std::wstring result = std::wstring(1, best->first) + L":\\";
  for (const auto& component : SplitComponents(Utf8ToWide(rest))) {
    if (result.back() != L'\\') result += L'\\';
    result += component;
  }
  return result;
}

std::string FolderOf(const std::string& posixPath) {
  const auto slash = posixPath.find_last_of('/');
  // "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : posixPath.substr(0, slash);
}

}  // namespace platform
