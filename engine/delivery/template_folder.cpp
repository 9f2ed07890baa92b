#include "engine/delivery/template_folder.h"

#include <vector>

#include "base/exception.h"
#include "base/path.h"
#include "engine/delivery/job_values_in_path.h"
#include "platform/ascii_case.h"
#include "platform/files/files_below.h"

namespace {
constexpr wchar_t kSource[] = L"template_folder.cpp";

// A path split into its root ("C:\", "\\server\share\", "\" or none) and its folder and file
// names, with "." and ".." resolved (".." never climbs above a root; a relative path keeps those
// it begins with).
struct ResolvedPath {
  std::wstring root;
  std::vector<std::wstring> names;

  std::wstring Text() const {
    std::wstring text = root;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? L"" : L"\\") + names[i];
    return text;
  }
};

std::size_t RootLength(const std::wstring& path) {
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    std::size_t end = path.find(L'\\', 2);
    if (end != std::wstring::npos) end = path.find(L'\\', end + 1);
    return end == std::wstring::npos ? path.size() : end + 1;
  }
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
  if (!path.empty() && path[0] == L'\\') return 1;
  return 0;
}

ResolvedPath Resolve(const std::wstring& path) {
  ResolvedPath resolved;
  const std::size_t rootLength = RootLength(path);
  resolved.root = path.substr(0, rootLength);
  std::size_t start = rootLength;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring name = path.substr(start, end - start);
    if (name == L"..") {
      if (!resolved.names.empty() && resolved.names.back() != L"..") {
        resolved.names.pop_back();
      } else if (resolved.root.empty()) {
        resolved.names.push_back(name);  // a relative path may begin above where it counts from
      }
    } else if (!name.empty() && name != L".") {
      resolved.names.push_back(name);
    }
    start = end + 1;
  }
  return resolved;
}

bool IsInside(const ResolvedPath& path, const ResolvedPath& folder) {
  if (platform::AsciiLower(path.root) != platform::AsciiLower(folder.root)) return false;
  if (path.names.size() <= folder.names.size()) return false;
  for (std::size_t i = 0; i < folder.names.size(); ++i) {
    if (path.names[i] != folder.names[i]) return false;
  }
  return true;
}

}  // namespace

platform::PlaceBelow ConfineToTemplateFolder(const std::wstring& action, const std::wstring& pathTemplate,
                                             const std::vector<ExpandedRun>& expanded) {
  const std::vector<ExpandedRun> runs = SanitisePathRuns(expanded);
  RequireJobValuesInTheirPlaces(action, runs);
  const std::wstring destination = JoinedText(runs);
  const std::size_t firstVariable = pathTemplate.find(L'?');
  // An empty destination names no file: opening it fails as such.
  if (firstVariable == std::wstring::npos || destination.empty()) return platform::PlaceOfFile(destination);
  // Only the text before the first variable is the administrator's own for certain.
  const std::wstring literal = SanitisePath(pathTemplate.substr(0, firstVariable));
  const std::size_t folderEnd = literal.rfind(L'\\');
  const std::wstring folderText = folderEnd == std::wstring::npos ? std::wstring() : literal.substr(0, folderEnd + 1);
  const ResolvedPath path = Resolve(destination);
  // A relative folder of the template's own holds the path as a rooted one does: its job values
  // count from where the service runs ("..\keys" in "out\?DN?"), and a drive that a job value
  // names without a backslash ("C:etc\x" for "?DN?") is a root of the job's choosing.
  if (folderText.empty()) {
    throw Exception((action + L" action: the folder of " + destination +
                     L" comes from the job's values; the path must begin with a folder of its own")
                        .c_str(),
                    48, kSource);
  }
  const ResolvedPath folder = Resolve(folderText);
  if (!IsInside(path, folder)) {
    throw Exception(
        (action + L" action: " + destination + L" lies outside the folder " + folder.Text() + L" that the path names")
            .c_str(),
        53, kSource);
  }
  return platform::PlaceBelow{
      folder.Text(), {path.names.begin() + static_cast<std::ptrdiff_t>(folder.names.size()), path.names.end()}};
}
