/*
 * Implements the accumulate action: saving and loading its settings, holding jobs and releasing
 * them. Run appends each job to the store that its UID names, under that store's lock. When a
 * trigger fires, it lends the store to the incoming job and runs the children through ReleaseTo.
 * The time-out path, GetTimeout and then OnTimeout, instead builds a fresh job in ReleaseAsNewJob.
 * Both time-out calls go through Remaining and DueIn, which derive the wait from the store file's
 * last-write time.
 */
#include "engine/accumulate/accumulate.h"

#include <algorithm>
#include <mutex>

#include "base/exception.h"
#include "base/log.h"
#include "base/registry.h"
#include "base/smarthandle.h"
#include "engine/accumulate/store_state.h"
#include "engine/actions/print_file_loan.h"
#include "engine/actions/timed_work_gate.h"
#include "engine/actions/uid.h"
#include "engine/job/job_time.h"
#include "engine/job/serial.h"
#include "engine/ports/kept_jobs.h"
#include "engine/sxp/element.h"
#include "engine/sxp/out_stream.h"
#include "engine/sxp/parser.h"
#include "engine/sxp/tag.h"
#include "platform/accounts/impersonation.h"
#include "platform/clock.h"
#include "platform/files/file.h"
#include "platform/last_error.h"

namespace {

constexpr const wchar_t* kSource = L"accumulate.cpp";

// INFINITE itself means never, so finite waits are capped one below it.
constexpr std::int64_t kLongestWish = platform::INFINITE - 1;

const Tag kAccumulateTag("Accumulate");
const Tag kUidTag("UID");
const Tag kFileSizeTriggerEnabledTag("FileSizeTriggerEnabled");
const Tag kSearchTriggerEnabledTag("SearchTriggerEnabled");
const Tag kTimeoutTriggerEnabledTag("TimeoutTriggerEnabled");
const Tag kTimeoutSecondsTag("TimeoutSeconds");
const Tag kFileSizeTag("FileSize");
const Tag kFileSizeUnitTag("FileSizeUnit");
const Tag kSearchTriggerTextTag("SearchTriggerText");
const Tag kSearchTypeTag("SearchType");

}  // namespace

// A new action always gets a fresh UID; EndElement replaces it when the element holds one.
Accumulate::Accumulate() : uid(NewUid()) {}

const Tag& Accumulate::GetClassTag() const { return kAccumulateTag; }

void Accumulate::WriteElement(SXP::COutStream& stream, const SXP::Attributes& attributes) const {
  stream.OpenTag(kAccumulateTag, attributes);
  stream.WriteText(kUidTag, uid);
  stream.WriteBool(kFileSizeTriggerEnabledTag, fileSizeTriggerEnabled);
  stream.WriteBool(kSearchTriggerEnabledTag, searchTriggerEnabled);
  stream.WriteBool(kTimeoutTriggerEnabledTag, timeoutTriggerEnabled);
  stream.WriteInt(kTimeoutSecondsTag, timeoutSeconds);
  stream.WriteInt(kFileSizeTag, fileSize);
  stream.WriteInt(kFileSizeUnitTag, fileSizeUnit);
  stream.WriteText(kSearchTriggerTextTag, searchTriggerText);
  stream.WriteInt(kSearchTypeTag, searchType);
  stream.WriteObject(actions, attributes);
  stream.CloseTag(kAccumulateTag);
}

// Each nested element is offered to the child action list; the settings are read as their elements
// close, in EndElement.
void Accumulate::BeginElement(SXP::IParser& parser, SXP::IElement& element) { actions.ReadAt(parser, element); }

void Accumulate::EndElement(SXP::IParser& parser, SXP::IElement& element) {
  if (element.IsA(kUidTag)) {
    element.ReadText(uid);
    // Noted so that the closing Accumulate element can tell whether the UID came from the file.
    uidRead_ = true;
  } else if (element.IsA(kFileSizeTriggerEnabledTag)) {
    fileSizeTriggerEnabled = element.ReadBool();
  } else if (element.IsA(kSearchTriggerEnabledTag)) {
    searchTriggerEnabled = element.ReadBool();
  } else if (element.IsA(kTimeoutTriggerEnabledTag)) {
    timeoutTriggerEnabled = element.ReadBool();
  } else if (element.IsA(kTimeoutSecondsTag)) {
    timeoutSeconds = element.ReadInt();
  } else if (element.IsA(kFileSizeTag)) {
    fileSize = element.ReadInt();
  } else if (element.IsA(kFileSizeUnitTag)) {
    fileSizeUnit = element.ReadInt();
  } else if (element.IsA(kSearchTriggerTextTag)) {
    element.ReadText(searchTriggerText);
  } else if (element.IsA(kSearchTypeTag)) {
    searchType = element.ReadInt();
  } else if (element.IsA(kAccumulateTag) && !uidRead_) {
    parser.Warn(L"An Accumulate action without a UID was read; it holds its jobs under " + uid +
                L" only until the configuration is loaded again, which orphans them. Save the configuration "
                L"from the console to give the action a lasting UID.");
  }
}

// Joins timeout, file size and search text in that order, with a comma only after the first of
// three: all three give "Trigger on timeout, file size and search text". With no trigger enabled
// only "Trigger on " is returned.
std::wstring Accumulate::GetDescription() const {
  std::wstring description = L"Trigger on ";
  bool any = false;
  if (timeoutTriggerEnabled) {
    description += L"timeout";
    any = true;
  }
  if (fileSizeTriggerEnabled) {
    if (any) description += searchTriggerEnabled ? L", " : L" and ";
    description += L"file size";
    any = true;
  }
  if (searchTriggerEnabled) {
    if (any) description += L" and ";
    description += L"search text";
  }
  return description;
}

void Accumulate::Run(JobPtr& job, bool) {
  Log::Instance().Message(L"Accumulating print job from user: " + job->GetUserName(), false, nullptr);
  // Actions with the same UID share one StoreState, and so one store.
  StoreState& store = StoreStateOf(uid);
  // An Accumulate with this UID, run by the children of this store's own release, is refused
  // rather than added to the store being released.
  if (HeldByCallingThread(store)) {
    throw Exception(L"The job cannot be held: an Accumulate action with the same UID is releasing this store", 186,
                    kSource);
  }
  // Held until the store is emptied, so that no job joins it while it is released.
  const StoreHold hold(store);
  if (store.deletePending) {
    ClearStore();
    // The file still could not be deleted; holding the job now would mix it with jobs that were
    // already released.
    if (store.deletePending) {
      throw Exception(L"The job cannot be held: the jobs released before are still in the store", 188, kSource);
    }
  }
  AppendJob(job);
  // No trigger fired: the job stays in the store and goes on unchanged.
  if (!CheckTriggers(job)) return;

  // The job's own values are saved first, because the release borrows this job to carry the whole
  // store.
  const std::wstring document = job->GetDocument();
  const std::wstring printFile = job->GetPrintFilePath();
  const std::wstring user = job->GetUserName();
  const std::int32_t pages = job->GetTotalPages();
  const std::int32_t copies = job->GetCopies();
  const std::int32_t size = job->GetSize();

  job->PutPrintFilePath(GetStorePath());
  job->PutTotalPages(static_cast<std::int32_t>(GetStorePages()));
  job->PutCopies(1);
  job->PutSize(ReleasedSize());
  ReleaseTo(job);
  // The store is cleared even when the children failed; by then ReleaseTo has kept the failed
  // jobs.
  ClearStore();

  // The document and user name are restored as well, though only the children could have changed
  // them.
  job->PutPrintFilePath(printFile);
  job->PutDocument(document);
  job->PutTotalPages(pages);
  job->PutCopies(copies);
  job->PutSize(size);
  job->PutUserName(user);
}

platform::DWORD Accumulate::GetTimeout() {
  if (!timeoutTriggerEnabled) return platform::INFINITE;
  StoreState& store = StoreStateOf(uid);
  // Only tried: a thread already working on the store is not waited for, and a short retry wish is
  // returned instead.
  const StoreHold hold(store, std::try_to_lock);
  if (!hold.Owns()) return kTimedWorkBusyRetry;
  return Remaining(store);
}

platform::DWORD Accumulate::Remaining(StoreState& store) const {
  // Checked again here because OnTimeout calls this directly; a negative TimeoutSeconds never
  // comes due.
  if (!timeoutTriggerEnabled || timeoutSeconds < 0) return platform::INFINITE;
  const std::int64_t now = TimedWorkNow();
  // While the work pauses after a failure, the store is not looked at, so nothing fails again.
  if (store.retryAfter > now) return static_cast<platform::DWORD>(std::min(store.retryAfter - now, kLongestWish));
  try {
    return DueIn(store, now);
  } catch (...) {
    // A failure starts a pause and is then rethrown, so later wishes wait out the pause instead of
    // failing again at once.
    store.retryAfter = now + kTimedWorkPause;
    throw;
  }
}

platform::DWORD Accumulate::DueIn(StoreState& store, std::int64_t now) const {
  if (store.deletePending) {
    ClearStore();
    // The file still cannot be deleted, so the store is asked about again after a pause.
    if (store.deletePending) return kTimedWorkPause;
  }
  const platform::ActAsProcess asService;
  const SmartHandle file(platform::CreateFileW(GetStorePath(), platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                               nullptr, platform::OPEN_EXISTING, 0, nullptr));
  if (file.IsInvalid()) {
    // No store file means no job is held, so nothing is due until one arrives.
    if (platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND) return platform::INFINITE;
    throw Win32Exception(415, kSource);
  }
  platform::FILETIME lastWrite{};
  if (!platform::GetFileTime(file.Get(), nullptr, nullptr, &lastWrite)) throw Win32Exception(421, kSource);
  // FileTimeTo100ns divided by 10000 gives milliseconds. For example, with a 30-second timeout and
  // a last write 12,000 ms ago, remaining is 30,000 - 12,000 = 18,000.
  const std::int64_t sinceLastJob = now - platform::FileTimeTo100ns(lastWrite) / 10000;
  const std::int64_t remaining = static_cast<std::int64_t>(timeoutSeconds) * 1000 - sinceLastJob;
  // A store already past due, such as one last written 40 s ago with a 30 s timeout, reports 0,
  // which OnTimeout takes as due.
  if (remaining <= 0) return 0;
  return static_cast<platform::DWORD>(std::min(remaining, kLongestWish));
}

void Accumulate::OnTimeout() {
  if (!timeoutTriggerEnabled) return;
  StoreState& store = StoreStateOf(uid);
  // A thread that finds the store taken leaves it: the other thread releases it or adds a job,
  // and the next wish tells whether it is still due.
  const StoreHold hold(store, std::try_to_lock);
  // Due means Remaining returned exactly 0; a busy store or any positive wish leaves the release
  // to a later call.
  if (!hold.Owns() || Remaining(store) != 0) return;
  Log::Instance().Message(L"Accumulate timeout", false, nullptr);
  try {
    ReleaseAsNewJob();
  } catch (...) {
    store.retryAfter = TimedWorkNow() + kTimedWorkPause;
    throw;
  }
}

void Accumulate::ReleaseTo(JobPtr& job) const {
  // Read before the children run: once they have, nothing may keep the store from being cleared,
  // or its jobs would be released again.
  const std::wstring store = GetStorePath();
  // The printer and the job count are read before the children run, because KeepFailedRelease
  // needs them after a failure.
  const std::wstring printer = GetRegistryString(uid + kPrinterSuffix);
  const platform::DWORD jobs = GetRegistryDword(uid + kJobsSuffix);
  const std::uint32_t mark = job->FailureMark();
  {
    // The loan lasts only while the children run; it has ended before any failure is handled.
    const PrintFileLoan loan(*job);
    actions.RunChildren(job, false);
  }
  // Only a failure of the children that they did not deal with: one the job had before the
  // release is not the release's.
  if (job->FailureMark() == mark || !job->FailedSince(mark)) return;
  // The store is kept as the service, because the account of a Run As group cannot reach the raw
  // folder.
  const platform::ActAsProcess asService;
  KeepFailedRelease(store, printer, jobs);
}

void Accumulate::ReleaseAsNewJob() {
  JobPtr job = CreateJobObject(kJobProgId);
  if (!job) throw Win32Exception(444, kSource);
  job->PutPrintFilePath(GetStorePath());
  job->PutTotalPages(static_cast<std::int32_t>(GetStorePages()));
  job->PutCopies(1);
  job->PutDataType(L"RAW");
  job->PutDocument(L"Accumulated document");
  job->PutSerialNumber(NextSerialNumber());
  job->PutID(0);
  job->PutSize(ReleasedSize());
  job->PutSkipNext(false);
  job->PutStop(false);
  job->PutPrinterName(GetRegistryString(uid + kPrinterSuffix));
  // Replaces the generic document name set above with the stored name of the last job added.
  job->PutDocument(GetRegistryString(uid + kDocumentSuffix));
  job->PutUserName(GetRegistryString(uid + kUserSuffix));
  job->PutMachineName(GetRegistryString(uid + kMachineSuffix));
  job->PutJobTime(LocalTimeNow());
  ReleaseTo(job);
  // Reached only after ReleaseTo returns; a throw before this point leaves the store uncleared, to
  // be tried again after the pause.
  ClearStore();
}
