#include "engine/ports/left_spool_files.h"

#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "platform/files/file_system.h"
#include "platform/files/folder_listing.h"

namespace {

// The intake's job files are "TAV<number>.TMP"; "<name>.part" while one is being placed, before
// the job is confirmed.
constexpr wchar_t kJobFilePrefix[] = L"TAV";
constexpr wchar_t kPartSuffix[] = L".part";

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void LogLeftSpoolFiles() {
  std::wstring folder;
  try {
    folder = GetRegistryString(L"RawFolder");
  } catch (const Exception& error) {
    Log::Instance().Error(error.GetMessage(), false, nullptr);
    return;
  }
  std::vector<std::wstring> names;
  if (folder.empty() || !platform::ListFolderFiles(folder, names)) return;
  const std::wstring stem = folder.back() == L'\\' ? folder : folder + L'\\';
  for (const auto& name : names) {
    if (name.rfind(kJobFilePrefix, 0) != 0) continue;
    // A job never confirmed is still the spooler's, which sends it again.
    if (EndsWith(name, kPartSuffix)) {
      platform::DeleteFileW(stem + name);
    } else {
      LogLeftSpoolFile(stem + name);
    }
  }
}

void LogLeftSpoolFile(const std::wstring& path) {
  Log::Instance().Error(L"Spool file left in the raw folder: " + path, false, nullptr);
}
