#include "engine/ports/left_spool_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cwctype>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/smarthandle.h"
#include "engine/ports/kept_jobs.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/files/folder_listing.h"
#include "platform/files/path_map.h"
#include "platform/last_error.h"
#include "platform/spooler/spooler.h"

namespace {

// The intake's job files are "TAVJ<job id>[-<n>].TMP" ("TAV<hex number>.TMP" from earlier
// builds); "<name>.part" while one is being placed, before the job is confirmed.
constexpr wchar_t kJobFilePrefix[] = L"TAV";
constexpr wchar_t kNamedJobPrefix[] = L"TAVJ";
constexpr wchar_t kPartSuffix[] = L".part";
constexpr int kNameTries = 100;

// The job a file's name gives; 0 for none.
platform::DWORD JobOfFile(const std::wstring& name) {
  const std::wstring prefix = kNamedJobPrefix;
  if (name.rfind(prefix, 0) != 0) return 0;
  std::size_t end = prefix.size();
  while (end < name.size() && std::iswdigit(name[end])) ++end;
  if (end == prefix.size() || end - prefix.size() > 9) return 0;
  return static_cast<platform::DWORD>(std::stoul(name.substr(prefix.size(), end - prefix.size())));
}

// How the entry names a job: with its printer and document while the spooler still holds it.
struct LeftJob {
  std::wstring words;
  bool deliveredAgain = false;  // the spooler still holds it to send to its port
};

LeftJob FindLeftJob(platform::DWORD jobId) {
  if (jobId == 0) return {};
  const std::wstring job = L" (job " + std::to_wstring(jobId);
  std::vector<platform::PRINTER_INFO_2W> printers;
  if (!platform::EnumPrintersWithJobsW(printers)) return {job + L")"};
  for (const auto& printer : printers) {
    platform::HANDLE handle = nullptr;
    if (!platform::OpenPrinterW(printer.pPrinterName, &handle, nullptr)) continue;
    platform::JOB_INFO_2W found;
    const bool held = platform::GetJobW(handle, jobId, found);
    platform::ClosePrinter(handle);
    if (!held) continue;
    // A job that its port's server said it took, or that is cancelled, leaves the queue unsent.
    const platform::DWORD gone = platform::JOB_STATUS_PRINTED | platform::JOB_STATUS_DELETING;
    return {job + L" of the printer \"" + found.pPrinterName + L"\", document \"" + found.pDocument + L"\")",
            (found.Status & gone) == 0};
  }
  return {job + L")"};
}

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

std::wstring FreeJobFileName(const std::wstring& folder, const std::wstring& jobId) {
  const std::wstring stem =
      (folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\') + kNamedJobPrefix + jobId;
  for (int n = 1; n <= kNameTries; ++n) {
    const std::wstring path = stem + (n == 1 ? L"" : L"-" + std::to_wstring(n)) + L".TMP";
    std::string posixPath;
    if (!platform::MapPath(path, posixPath)) return {};
    struct stat taken {};
    if (lstat(posixPath.c_str(), &taken) != 0) {
      if (errno == ENOENT) return path;
      return platform::FailWithErrno(), std::wstring();
    }
  }
  return platform::Fail(platform::ERROR_FILE_EXISTS, std::wstring());
}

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
      const LeftJob job = FindLeftJob(JobOfFile(name));
      KeepLeftSpoolFile(stem + name, job.words, job.deliveredAgain);
    }
  }
}
