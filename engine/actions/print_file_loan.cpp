/*
 * Lends the job's print file to the impersonated account for as long as the object lives, and
 * takes it back in the destructor. A failure to lend throws; a failure to take back is only
 * logged.
 */
#include "engine/actions/print_file_loan.h"

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/smarthandle.h"
#include "platform/accounts/impersonation.h"
#include "platform/last_error.h"
#include "platform/spooler/names.h"

namespace {
constexpr wchar_t kSource[] = L"print_file_loan.cpp";
}  // namespace

PrintFileLoan::PrintFileLoan(IJob& job) {
  platform::HANDLE token = nullptr;
  // Without a thread token the thread acts as the service, so nothing is lent.
  if (!platform::OpenThreadToken(&token)) return;
  // Closes the token when the constructor leaves, including on a throw.
  const SmartHandle account(token);
  account_ = platform::spooler::CallingUserName();
  const std::wstring printFile = job.GetPrintFilePath();
  if (printFile.empty()) return;
  const std::wstring rawFolder = GetRegistryString(L"RawFolder");
  // An empty RawFolder setting and a successful Lend both end here without an error.
  if (rawFolder.empty() || loan_.Lend(rawFolder, printFile, token)) return;
  const platform::DWORD error = platform::GetLastError();
  if (error == platform::ERROR_FILE_NOT_FOUND) return;  // not a file of the raw folder, or gone already
  throw Exception((L"Unable to hand the print file to " + account_ + L": " + GetSystemErrorText(error)).c_str(), 24,
                  kSource);
}

PrintFileLoan::~PrintFileLoan() {
  // A destructor may not throw, so a failure here can only be logged.
  if (loan_.TakeBack()) return;
  Log::Instance().Error(
      L"Unable to take the print file back from " + account_ + L": " + GetSystemErrorText(platform::GetLastError()),
      false, nullptr);
}
