#include "base/path.h"

#include "base/exception.h"
#include "base/place_failure.h"
#include "base/smarthandle.h"
#include "platform/files/file.h"
#include "platform/files/files_below.h"
#include "platform/last_error.h"

namespace {
constexpr wchar_t kSource[] = L"path.cpp";

constexpr platform::DWORD kAppendPiece = 1024;

// The index of the backslash that ends the first folder to create.
std::size_t FirstFolderEnd(const std::wstring& path) {
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    auto end = path.find(L'\\', 2);
    for (int i = 0; i < 2 && end != std::wstring::npos; ++i) end = path.find(L'\\', end + 1);
    return end;
  }
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return path.find(L'\\', 3);
  if (!path.empty() && path[0] == L'\\') return path.find(L'\\', 1);
  throw Exception(L"Incorrect path format in Write File action", 65, kSource);
}

}  // namespace

std::wstring FileNameOfPath(const wchar_t* path) {
  if (path == nullptr) return std::wstring();
  const std::wstring whole(path);
  const auto slash = whole.rfind(L'\\');
  return slash == std::wstring::npos ? whole : whole.substr(slash + 1);
}

std::wstring SanitisePath(const std::wstring& path) {
  std::wstring result;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (const std::optional<wchar_t> c = SanitisedPathCharacter(path[i], i)) result += *c;
  }
  return result;
}

std::optional<wchar_t> SanitisedPathCharacter(wchar_t c, std::size_t index) {
  if (c == L'*' || c == L'?' || (c == L':' && index != 1)) return std::nullopt;
  return c == L'/' ? L'\\' : c;
}

std::wstring WriteFileFailure(platform::DWORD code) {
  return L"WriteFile action: Error writing file " + PlaceFailureText(code);
}

void CreateFoldersForFile(const platform::PlaceBelow& place) {
  const std::wstring filePath = place.Path();
  FirstFolderEnd(filePath);  // refuses a path of another form
  if (platform::CreateFoldersOfPlace(place)) return;
  // The file could not be written either: the action fails here, with the reason.
  const platform::DWORD error = platform::GetLastError();
  const std::wstring reason = PlaceFailureText(error);
  // A folder on the way that another account owns exists: it is refused, not left unmade. The
  // throw site tells the log view that the entry before, which names another file, keeps its link.
  if (error == platform::ERROR_UNTRUSTED_MOUNT_POINT) {
    throw Exception(WriteFileFailure(error).c_str(), 56, kSource);
  }
  if (error == platform::ERROR_INVALID_NAME) {
    throw Exception((L"WriteFile action: The file system does not take the path " + filePath + L": " + reason).c_str(),
                    56, kSource);
  }
  throw Exception((L"WriteFile action: The folder for the file " + filePath + L" could not be made: " + reason).c_str(),
                  56, kSource);
}

void AppendFile(const std::wstring& sourcePath, const platform::PlaceBelow& destinationPlace) {
  const SmartHandle source(OpenAppendSource(sourcePath));
  AppendOpenFile(source.Get(), destinationPlace, nullptr);
}

platform::HANDLE OpenAppendSource(const std::wstring& sourcePath) {
  using namespace platform;
  const HANDLE source =
      CreateFileW(sourcePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (IsNoHandle(source)) throw Win32Exception(97, kSource);
  return source;
}

void AppendOpenFile(platform::HANDLE source, const platform::PlaceBelow& destinationPlace,
                    const platform::SECURITY_ATTRIBUTES* newFileSecurity) {
  using namespace platform;
  SmartHandle destination(OpenPlaceForWriting(destinationPlace, newFileSecurity));
  if (destination.IsInvalid()) ThrowPlaceFailure(104, kSource);
  // With the high part the end of a file beyond 4 GB is reached too.
  LONG high = 0;
  if (SetFilePointer(destination.Get(), 0, &high, FILE_END) == INVALID_SET_FILE_POINTER &&
      GetLastError() != ERROR_SUCCESS)
    throw Win32Exception(110, kSource);
  char piece[kAppendPiece];
  for (;;) {
    DWORD read = 0;
    // A failed read must not pass for the end of the source: the destination would be short.
    if (!ReadFile(source, piece, kAppendPiece, &read, nullptr)) throw Win32Exception(117, kSource);
    if (read == 0) break;
    DWORD written = 0;
    if (!WriteFile(destination.Get(), piece, read, &written, nullptr)) throw Win32Exception(123, kSource);
  }
}
