#include "engine/ports/left_spool_files.h"

#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/smarthandle.h"
#include "engine/ports/kept_jobs.h"
#include "platform/files/file.h"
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

// A job file made for a job whose data never came: a job with data has it placed whole, in one
// step.
bool IsEmpty(const std::wstring& path) {
  const SmartHandle file(platform::CreateFileW(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr,
                                               platform::OPEN_EXISTING, 0, nullptr));
  platform::LARGE_INTEGER size{};
  return !file.IsInvalid() && platform::GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0;
}

}  // namespace

void KeepLeftSpoolFiles() {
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
    // A job never confirmed is still the spooler's, which sends it again; an empty file holds no
    // job.
    if (EndsWith(name, kPartSuffix) || IsEmpty(stem + name)) {
      platform::DeleteFileW(stem + name);
    } else {
      KeepLeftSpoolFile(stem + name);
    }
  }
}
