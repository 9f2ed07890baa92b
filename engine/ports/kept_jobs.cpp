/*
 * Moves a job's file or a release's store into the machine's "kept" folder and writes one error
 * entry that says where it went or why it stayed. Keep does the move and retries it while the
 * process is short of descriptors or memory. The three public functions differ only in the entry's
 * wording and in whether a file that is already gone is logged.
 */
#include "engine/ports/kept_jobs.h"

#include "base/exception.h"
#include "base/log.h"
#include "engine/ports/listener_failures.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/files/kept_file.h"
#include "platform/last_error.h"
#include "platform/machine.h"

namespace {

constexpr platform::DWORD kFirstPause = 50;
constexpr platform::DWORD kLongestPause = 1600;

// The path the file is kept under, or empty with the error that kept it from going there.
std::wstring Keep(const std::wstring& path, const platform::UniqueFd* held, platform::DWORD& error) {
  // The pause doubles each round. After failures for want of descriptors or memory it sleeps 50,
  // 100, 200, 400, 800 and 1600 ms, then returns after the seventh try when the pause reaches
  // 3200, which is about 3.2 s of waiting in all.
  for (platform::DWORD pause = kFirstPause;; pause *= 2) {
    const std::string kept = platform::KeepFile(path, held, platform::MachinePath("kept"));
    // Read at once, before any other call can overwrite the last error. It is the reason the entry
    // gives, and it is also the ERROR_FILE_NOT_FOUND test the callers make.
    error = platform::GetLastError();
    if (!kept.empty() || !IsShortageError(error) || pause > kLongestPause) return platform::Utf8ToWide(kept);
    platform::Sleep(pause);
  }
}

void LogError(const std::wstring& text) { Log::Instance().Error(text, false, nullptr); }

}  // namespace

void KeepFailedJob(const std::wstring& path, const platform::UniqueFd* held, const std::wstring& jobId,
                   const std::wstring& printer) {
  platform::DWORD error = 0;
  const std::wstring kept = Keep(path, held, error);
  const std::wstring job = L"The job " + jobId + L" of the printer \"" + printer + L"\" failed; ";
  if (!kept.empty()) return LogError(job + L"its data is kept in " + kept);
  // Its actions moved the file away: the job's data is where they put it.
  if (error == platform::ERROR_FILE_NOT_FOUND) return;
  LogError(job + L"its data stays in " + path + L", as it could not be kept: " + GetSystemErrorText(error));
}

void KeepFailedRelease(const std::wstring& storePath, const std::wstring& printer, platform::DWORD jobs) {
  platform::DWORD error = 0;
  const std::wstring kept = Keep(storePath, nullptr, error);
  const std::wstring release = L"The release of " + std::to_wstring(jobs) + (jobs == 1 ? L" job" : L" jobs") +
                               L" held for the printer \"" + printer + L"\" failed; ";
  if (!kept.empty()) return LogError(release + L"the data is kept in " + kept);
  // A store that is already gone, such as one cleared before this ran, writes no entry.
  if (error == platform::ERROR_FILE_NOT_FOUND) return;
  LogError(release + L"the data could not be kept from " + storePath + L": " + GetSystemErrorText(error));
}

void KeepLeftSpoolFile(const std::wstring& path, const std::wstring& job, bool deliveredAgain) {
  const std::wstring left = L"Spool file left in the raw folder: " + path + job;
  platform::DWORD error = 0;
  const std::wstring kept = Keep(path, nullptr, error);
  if (!kept.empty() && deliveredAgain) return LogError(left + L"; it is delivered again; the copy is kept in " + kept);
  if (!kept.empty()) return LogError(left + L"; it is kept in " + kept);
  // Unlike the other two functions, a file that is already gone is still logged here, with the
  // text of its error.
  LogError(left + L"; it could not be kept: " + GetSystemErrorText(error));
}
