// The store of an Accumulate action: its file in the raw folder and its registry values, and
// the triggers tested against them as each job is added. The store is the service's: it is
// read and written as the service also while the job's thread acts as the account of a Run As
// group, to which the raw folder is closed.
#include <algorithm>
#include <limits>

#include "base/buffered_file.h"
#include "base/exception.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/security_attributes.h"
#include "base/smarthandle.h"
#include "engine/accumulate/accumulate.h"
#include "engine/accumulate/store_state.h"
#include "engine/actions/timed_work_gate.h"
#include "platform/accounts/impersonation.h"
#include "platform/files/file.h"
#include "platform/files/file_system.h"
#include "platform/last_error.h"

namespace {

constexpr const wchar_t* kSource = L"accumulate.cpp";
constexpr std::int64_t kMebibyte = 1048576;

// Whether the text occurs in the file's bytes, compared one byte to one character: a byte of
// 128 or more never equals a character, so only characters below 128 can match. After a
// partial match the search starts again one byte after the attempt's start.
bool FileHoldsText(const std::wstring& path, const std::wstring& text) {
  if (text.empty()) return true;
  BufferedFile file(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, nullptr, platform::OPEN_EXISTING);
  std::size_t matched = 0;
  for (;;) {
    signed char byte = 0;
    if (file.Read(&byte, 1) == 0) return false;
    if (byte >= 0 && static_cast<wchar_t>(byte) == text[matched]) {
      if (++matched == text.size()) return true;
    } else if (matched > 0) {
      file.Skip(-static_cast<std::int64_t>(matched));
      matched = 0;
    }
  }
}

}  // namespace

std::wstring Accumulate::GetStorePath() const {
  RegistryKey product;
  if (const platform::LONG opened = product.Open(kProductKeyPath, platform::KEY_READ)) {
    throw Win32Exception(static_cast<platform::DWORD>(opened), 279, kSource);
  }
  std::wstring folder;
  if (const platform::LONG read = ReadRegistryString(product.Get(), L"RawFolder", folder)) {
    throw Win32Exception(static_cast<platform::DWORD>(read), 287, kSource);
  }
  return folder + L"\\" + uid;
}

std::int64_t Accumulate::GetStoreBytes() const {
  const platform::ActAsProcess asService;
  const SmartHandle file(platform::CreateFileW(GetStorePath(), platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                               nullptr, platform::OPEN_EXISTING, 0, nullptr));
  if (file.IsInvalid()) {
    if (platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND) return 0;
    throw Win32Exception(255, kSource);
  }
  platform::LARGE_INTEGER size;
  if (!platform::GetFileSizeEx(file.Get(), &size)) throw Win32Exception(261, kSource);
  return size.QuadPart;
}

std::int64_t Accumulate::GetStoreSize() const { return GetStoreBytes() / kMebibyte; }

std::int32_t Accumulate::ReleasedSize() const {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(GetStoreBytes(), kLargest));
}

platform::DWORD Accumulate::GetStorePages() const { return GetRegistryDword(uid); }

void Accumulate::AppendJob(const JobPtr& job) const {
  const std::wstring printFile = job->GetPrintFilePath();
  const std::wstring printer = job->GetPrinterName();
  const std::wstring document = job->GetDocument();
  const std::wstring user = job->GetUserName();
  const std::wstring machine = job->GetMachineName();
  // The job's file is opened with the rights of whoever runs the job: inside a Run As group the
  // account's, whose actions may have named any file as the print file.
  const SmartHandle source(OpenAppendSource(printFile));
  {
    const platform::ActAsProcess asService;
    // Held jobs are what users printed: the store is the service's alone, like the spool files.
    const SecurityAttributes serviceOnly(kAdministratorsOnlySecurity);
    AppendOpenFile(source.Get(), platform::PlaceOfFile(GetStorePath()), serviceOnly.Get());
  }
  // The page count wraps at 32 bits, as the registry value does.
  const auto pages =
      static_cast<platform::DWORD>(job->GetTotalPages()) * static_cast<platform::DWORD>(job->GetCopies());
  SetRegistryDword(uid, GetStorePages() + pages);
  SetRegistryDword(uid + kJobsSuffix, GetRegistryDword(uid + kJobsSuffix) + 1);
  SetRegistryString(uid + kPrinterSuffix, printer);
  SetRegistryString(uid + kDocumentSuffix, document);
  SetRegistryString(uid + kUserSuffix, user);
  SetRegistryString(uid + kMachineSuffix, machine);
}

bool Accumulate::SizeTriggerReached() const {
  if (!fileSizeTriggerEnabled) return false;
  if (fileSizeUnit == 1) return GetStoreSize() >= fileSize;
  return static_cast<std::int64_t>(GetStorePages()) >= fileSize;
}

bool Accumulate::SearchTextFound(const JobPtr& job) const {
  if (!searchTriggerEnabled) return false;
  if (searchType == 0) return job->GetDocument().find(searchTriggerText) != std::wstring::npos;
  const platform::ActAsProcess asService;
  return FileHoldsText(GetStorePath(), searchTriggerText);
}

bool Accumulate::CheckTriggers(const JobPtr& job) const {
  if (SizeTriggerReached()) {
    Log::Instance().Message(L"Accumulate maximum file size reached, job triggered.", false, nullptr);
    return true;
  }
  if (SearchTextFound(job)) {
    Log::Instance().Message(L"Accumulate search text found, job triggered.", false, nullptr);
    return true;
  }
  return false;
}

void Accumulate::ClearStore() const {
  const std::wstring path = GetStorePath();
  StoreState& store = StoreStateOf(uid);
  const platform::ActAsProcess asService;
  if (!platform::DeleteFileW(path)) {
    const platform::DWORD error = platform::GetLastError();
    if (error != platform::ERROR_FILE_NOT_FOUND) {
      // Without its file deleted the store must not pass for empty: a job added to it would
      // release the old jobs a second time. The delete is tried again after a pause.
      store.deletePending = true;
      store.retryAfter = TimedWorkNow() + kTimedWorkPause;
      Log::Instance().Error(L"The released jobs held in " + path +
                                L" cannot be deleted; they are not released again and no job is held there "
                                L"until they are: " +
                                Win32Exception(error, 300, kSource).GetMessage(),
                            false, nullptr);
      return;
    }
  }
  store.deletePending = false;
  store.retryAfter = 0;
  for (const wchar_t* suffix : {L"", kPrinterSuffix, kDocumentSuffix, kUserSuffix, kMachineSuffix, kJobsSuffix}) {
    DeleteRegistryValue(uid + suffix);
  }
}
